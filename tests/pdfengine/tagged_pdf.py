"""Reads a tagged PDF as an accessibility checker does (with pikepdf) and
says which conditions of the Matterhorn Protocol it fails."""
import pikepdf


def kids(element):
    k = element.get("/K")
    if k is None:
        return []
    return list(k) if isinstance(k, pikepdf.Array) else [k]


def elements(pdf):
    """Every structure element, in document order."""
    root = pdf.Root.get("/StructTreeRoot")
    pending = list(reversed(kids(root))) if root is not None else []
    seen = set()
    while pending:
        element = pending.pop()
        if not isinstance(element, pikepdf.Dictionary) or "/S" not in element:
            continue
        if element.is_indirect:
            if element.objgen in seen:
                continue
            seen.add(element.objgen)
        yield element
        pending.extend(reversed(kids(element)))


def parent_tree(pdf):
    tree = pdf.Root.StructTreeRoot.ParentTree
    return {int(k): v for k, v in pikepdf.NumberTree(tree).items()}


def structure_faults(pdf):
    """Pages and links whose parent tree entries name elements of other
    pages or other annotations."""
    faults = []
    entries = parent_tree(pdf)
    for number, page in enumerate(pdf.pages, 1):
        if "/StructParents" not in page:
            continue
        for element in entries.get(int(page.StructParents), []):
            if element.get("/Pg") is None or element.Pg.objgen != page.objgen:
                faults.append(f"page {number}: element {element.S} of another page")
        for annotation in page.get("/Annots", []):
            if annotation.get("/Subtype") != "/Link":
                continue
            element = entries.get(int(annotation.get("/StructParent", -1)))
            if element is None or element.get("/S") != "/Link" or not any(
                    isinstance(k, pikepdf.Dictionary) and k.get("/Type") == "/OBJR"
                    and k.Obj.objgen == annotation.objgen for k in kids(element)):
                faults.append(f"page {number}: a link outside its own Link element")
    return faults
