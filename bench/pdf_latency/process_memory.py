"""Private bytes (RssAnon + VmSwap, the figure pdfconvert checks against its
memory limit) of a process, or summed over the processes it started."""

from process_tree import descendants  # noqa: F401 (tests/pdfconvert, on the path)


def private_bytes(pid):
    """RssAnon + VmSwap of one process, in bytes; 0 when it has ended."""
    try:
        with open("/proc/%d/status" % pid) as status:
            fields = dict(line.split(":", 1) for line in status if ":" in line)
    except (FileNotFoundError, ProcessLookupError):
        return 0
    return sum(int(fields.get(name, "0 kB").split()[0]) * 1024 for name in ("RssAnon", "VmSwap"))


def tree_private_bytes(pids):
    """Private bytes summed over pids, and how many of them there were."""
    return sum(private_bytes(p) for p in pids), len(pids)
