"""Drives the PDF library through its C interface, as its host does: builds the
init record, obtains the function tables, converts pages, appends the pages of
every converted document to the first, saves it and closes them all.

    python3 qdl_driver.py <library> <job.json>

The job names the font folders and cache files of the init record and a list
of steps; the result (one entry per conversion) is printed as JSON. A step is
{"source": ..., "settings": {...}, "baseUrl": ...} or {"do": "kill-browser"},
{"do": "kill-renderers"}, {"do": "kill-guard"}, {"do": "pause", "seconds": s},
{"do": "save", "path": ...} (merge and save the
documents converted since the last save), {"do": "report"} (print the browser
processes now). A conversion step may carry "killRendererAfter" or
"stopBrowserAfter" (SIGSTOP to every browser process): seconds."""
import ctypes
import json
import os
import re
import signal
import sys
import threading
import time

from ctypes import (CFUNCTYPE, POINTER, Structure, c_char_p, c_int16, c_int32, c_uint8,
                    c_uint16, c_uint32, c_void_p, cast)


class InitRecord(Structure):
    _fields_ = [("size", c_uint32), ("flags", c_uint32), ("module", c_void_p),
                ("resourceFolders", c_void_p), ("resourceFolderCount", c_uint32),
                ("reserved20", c_void_p), ("reserved24", c_void_p), ("reserved28", c_void_p),
                ("fontCacheFiles", c_void_p), ("systemFontCacheFile", c_void_p),
                ("commonFontCacheFile", c_void_p), ("cmapFolder", c_void_p),
                ("reserved48", c_void_p), ("pluginFolderCount", c_uint32),
                ("pluginFolders", c_void_p)]


ErrorCallback = CFUNCTYPE(None, c_void_p, c_int32, c_void_p, c_void_p, c_void_p, c_void_p)


class MonitorBlock(Structure):
    _fields_ = [("size", c_uint32), ("reserved", c_uint32 * 7)]


class Monitor(Structure):
    _fields_ = [("size", c_uint32), ("block", POINTER(MonitorBlock)), ("reserved8", c_void_p),
                ("reserved12", c_void_p), ("reserved16", c_void_p),
                ("errorCallback", ErrorCallback), ("clientData", c_void_p)]


_keep = []  # buffers that must live as long as the record


def wide(text):
    if text is None:
        return None
    buffer = ctypes.create_string_buffer((text + "\0").encode("utf-16-le"))
    _keep.append(buffer)
    return ctypes.addressof(buffer)


def wide_list(texts):
    array = (c_void_p * max(1, len(texts)))(*[wide(t) for t in texts])
    _keep.append(array)
    return ctypes.addressof(array)


def utf16_at(address):
    """The zero-terminated UTF-16 text at address."""
    n = 0
    while ctypes.c_uint16.from_address(address + 2 * n).value:
        n += 1
    return ctypes.string_at(address, 2 * n).decode("utf-16-le")


def entry(table, index, restype, *argtypes):
    address = cast(table, POINTER(c_void_p))[index]
    if not address:
        raise RuntimeError(f"table entry {index} is empty")
    return CFUNCTYPE(restype, *argtypes)(address)


def browser_pids():
    """The browser processes under this one's guard (its grandchildren and deeper)."""
    children = {}
    for pid in os.listdir("/proc"):
        if pid.isdigit():
            try:
                with open(f"/proc/{pid}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(pid))
            except (OSError, IndexError, ValueError):
                pass
    found, todo = [], list(children.get(os.getpid(), []))
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def private_kb():
    """This process's private memory (anonymous resident and swapped), in kB."""
    fields = {}
    with open("/proc/self/status") as f:
        for line in f:
            name, _, value = line.partition(":")
            fields[name] = value.split()[0] if value.split() else "0"
    return int(fields.get("RssAnon", 0)) + int(fields.get("VmSwap", 0))


def scratch_folders():
    """The scratch folders of the browser guards running under this process."""
    folders = []
    for pid in browser_pids():
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if args[0].endswith(b"qdl-browser-guard"):
            folders.append(args[1].decode())
    return folders


def guard_pids():
    """The browser guards running under this process."""
    guards = []
    for pid in browser_pids():
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if f.read().split(b"\0")[0].endswith(b"qdl-browser-guard"):
                    guards.append(pid)
        except OSError:
            pass
    return guards


def zombie_children():
    """Children of this process that have ended and not been collected."""
    zombies = []
    for pid in browser_pids():
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if fields[0] == "Z" and int(fields[1]) == os.getpid():
                zombies.append(pid)
        except (OSError, IndexError, ValueError):
            pass
    return zombies


def programs():
    """The program files the browser processes under this one run."""
    found = set()
    for pid in browser_pids():
        try:
            found.add(os.readlink(f"/proc/{pid}/exe"))
        except OSError:
            pass
    return sorted(found)


def cpu_seconds():
    """The processor time each browser process has used so far, by its pid
    and --type (renderer, zygote ...; "browser" for the browser itself)."""
    ticks = os.sysconf("SC_CLK_TCK")
    used = {}
    for pid in browser_pids():
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                kind = re.search(rb"--type=([\w-]+)", f.read())
            name = "%d %s" % (pid, kind.group(1).decode() if kind else "browser")
            used[name] = (int(fields[11]) + int(fields[12])) / ticks  # utime + stime
        except (OSError, IndexError, ValueError):
            pass
    return used


def stop_browser():
    """Stops every process below the guard, as a frozen browser would be."""
    for pid in browser_pids()[1:]:
        try:
            os.kill(pid, signal.SIGSTOP)
        except ProcessLookupError:
            pass


def kill_renderers():
    for pid in browser_pids():
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"--type=renderer" in f.read():
                    os.kill(pid, signal.SIGKILL)
        except OSError:
            pass


def main():
    library_path, job_path = sys.argv[1], sys.argv[2]
    with open(job_path) as f:
        job = json.load(f)
    lib = ctypes.CDLL(library_path)
    lib.QDLInit.restype = c_int32
    lib.QDLInit.argtypes = [c_void_p]
    lib.QDLGetCoreHFT.restype = c_void_p

    folders = job.get("folders", [])
    caches = job.get("cacheFiles", [])
    record = InitRecord(size=ctypes.sizeof(InitRecord), module=lib._handle,
                        resourceFolders=wide_list(folders), resourceFolderCount=len(folders),
                        fontCacheFiles=wide_list(caches) if caches else None,
                        systemFontCacheFile=wide(job.get("systemCacheFile")),
                        commonFontCacheFile=wide(job.get("commonCacheFile")),
                        pluginFolderCount=1, pluginFolders=wide_list(["plug_ins"]))
    if job.get("shortRecord"):
        record.size = 28
    status = lib.QDLInit(ctypes.byref(record))
    if status != 0:
        print(json.dumps({"init": status}))
        return

    core = lib.QDLGetCoreHFT()
    atom = entry(core, 5, c_uint16, c_char_p)
    get_table = entry(core, 10, c_void_p, c_uint16, c_uint32)
    versions = {"ParxSupport": 0x90000, "PDModel": 0x90000, "CoreTool": 0x90001,
                "PXExtra": 0x90000, "HTML2PDF": 0, "InetAxes": 0, "ParxSpider": 0x10000}
    tables = {name: get_table(atom(name.encode()), version) for name, version in versions.items()}
    missing = [name for name, table in tables.items() if not table]
    wrong_version = get_table(atom(b"PDModel"), 0x80000)
    entry(tables["InetAxes"], 2, None)()

    support = entry(tables["ParxSupport"], 21, c_void_p)
    make_path = entry(tables["ParxSupport"], 52, c_void_p, c_void_p, c_uint16, c_char_p, c_void_p)
    px = tables["PXExtra"]
    make_text = entry(px, 11, c_void_p, c_char_p, c_int32)
    text_content = entry(px, 21, c_void_p, c_void_p)
    new_dict = entry(px, 41, c_void_p)
    release_dict = entry(px, 43, None, c_void_p)
    put_bool = entry(px, 50, None, c_void_p, c_char_p, c_uint8)
    put_int = entry(px, 52, None, c_void_p, c_char_p, c_int32)
    put_text = entry(px, 71, None, c_void_p, c_char_p, c_void_p)
    prepare_text = entry(px, 91, None, c_void_p)
    pd = tables["PDModel"]
    insert_pages = entry(pd, 88, None, c_void_p, c_int32, c_void_p, c_int32, c_int32,
                         c_void_p, c_void_p, c_void_p, c_void_p, c_int32)
    save = entry(pd, 70, None, c_void_p, c_int32, c_void_p, c_void_p, c_void_p, c_void_p)
    close = entry(pd, 71, None, c_void_p)
    convert = entry(tables["ParxSpider"], 14, c_int16, c_void_p, c_void_p, c_void_p, c_void_p,
                    POINTER(c_void_p), POINTER(Monitor), c_void_p)
    cstring = atom(b"Cstring")

    last_error = {"code": 0, "message": ""}

    def on_error(_r0, code, text, _r3, _r4, _client):
        last_error["code"] = code
        content = text_content(text)
        if content:
            last_error["message"] = utf16_at(content)

    callback = ErrorCallback(on_error)
    block = MonitorBlock(size=32)
    monitor = Monitor(size=ctypes.sizeof(Monitor), block=ctypes.pointer(block),
                      errorCallback=callback)

    results, documents = [], []
    handle = support()
    for step in job["steps"]:
        action = step.get("do")
        if action == "kill-renderers":
            kill_renderers()
            time.sleep(step.get("settle", 1))
            continue
        if action == "kill-browser":
            for pid in browser_pids()[1:]:  # everything below the guard
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
            time.sleep(step.get("settle", 1))
            continue
        if action == "kill-guard":
            for pid in guard_pids():
                os.kill(pid, signal.SIGKILL)
            time.sleep(step.get("settle", 1))
            continue
        if action == "pause":
            time.sleep(step["seconds"])
            continue
        if action == "report":  # what runs now, for a watcher of this process
            print(json.dumps({"browsers": browser_pids(), "scratch": scratch_folders(),
                              "zombies": zombie_children(), "programs": programs(),
                              "privateKb": private_kb(), "cpuSeconds": cpu_seconds()}),
                  flush=True)
            continue
        if action == "save":
            if documents:
                for doc in documents[1:]:
                    insert_pages(documents[0], -2, doc, 0, -3, None, None, None, None, 0)
                save(documents[0], 5, make_path(None, cstring, step["path"].encode(), None),
                     handle, None, None)
                for doc in documents:
                    close(doc)
            documents = []
            handle = support()
            continue
        settings = new_dict()
        for key, value in step.get("settings", {}).items():
            if isinstance(value, bool):
                put_bool(settings, key.encode(), value)
            else:
                put_int(settings, key.encode(), value)
        if step.get("baseUrl"):
            raw = step["baseUrl"].encode()
            text = make_text(raw, len(raw))
            prepare_text(text)
            put_text(settings, b"BaseURL", text)
        source = make_path(None, cstring, step["source"].encode(), None)
        document = c_void_p()
        last_error.update(code=0, message="")
        started = time.monotonic()
        if "killRendererAfter" in step:
            threading.Timer(step["killRendererAfter"], kill_renderers).start()
        if "stopBrowserAfter" in step:
            threading.Timer(step["stopBrowserAfter"], stop_browser).start()
        ok = convert(settings, None, source, handle, ctypes.byref(document),
                     ctypes.byref(monitor), None)
        release_dict(settings)
        if ok == 1:
            documents.append(document.value)
        results.append({"ok": ok == 1, "code": last_error["code"],
                        "message": last_error["message"],
                        "seconds": round(time.monotonic() - started, 1)})
    print(json.dumps({"init": 0, "missing": missing, "wrongVersion": bool(wrong_version),
                      "results": results, "browsers": browser_pids()}))
    sys.stdout.flush()
    if job.get("terminate", True):
        lib.QDLTerm()


if __name__ == "__main__":
    main()
