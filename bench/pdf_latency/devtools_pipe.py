"""A warm headless Chromium driven directly over its DevTools pipe, with the
same protocol steps and print parameters the PDF library uses for a page.
Its time is what rendering itself costs; what pdfconvert takes beyond it is
the worker's and the library's own overhead."""

import base64
import fcntl
import json
import os
import select
import subprocess
import time

import converters
import process_memory
import sample_pages

COMMAND_FD, REPLY_FD = 3, 4  # where --remote-debugging-pipe expects its pipe


class DevToolsError(Exception):
    pass


def print_parameters():
    """Page.printToPDF parameters for pdfconvert's default layout (inches)."""
    m = sample_pages.MARGINS
    return {
        "paperWidth": sample_pages.PAGE_WIDTH / 72, "paperHeight": sample_pages.PAGE_HEIGHT / 72,
        "marginLeft": m["left"] / 72, "marginRight": m["right"] / 72,
        "marginTop": m["top"] / 72, "marginBottom": m["bottom"] / 72,
        "landscape": False, "displayHeaderFooter": False, "printBackground": True,
        "preferCSSPageSize": False, "generateTaggedPDF": True, "generateDocumentOutline": False,
        "transferMode": "ReturnAsStream",
    }


class DevToolsBrowser:
    def __init__(self, program, profile, timeout=60):
        self.timeout = timeout
        commands_read, self._commands = os.pipe()
        self._replies, replies_write = os.pipe()

        def hand_over_pipe():
            # Copies above the target numbers first, so neither dup2 can
            # overwrite the other end.
            high = [fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (commands_read, replies_write)]
            os.dup2(high[0], COMMAND_FD)
            os.dup2(high[1], REPLY_FD)

        self.proc = subprocess.Popen(
            [program, *converters.chromium_arguments(profile), "--remote-debugging-pipe",
             "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            close_fds=False, preexec_fn=hand_over_pipe, start_new_session=True)
        os.close(commands_read)
        os.close(replies_write)
        self._buffer = b""
        self._events = []
        self._next_id = 0
        self._tab = None  # (target id, session id) of the tab kept open
        try:
            self.call("Browser.getVersion")
        except DevToolsError:
            self.close()
            raise

    def _read_message(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._replies], [], [], left)[0]:
                raise DevToolsError("Chromium did not answer within %d s" % self.timeout)
            chunk = os.read(self._replies, 1 << 20)
            if not chunk:
                raise DevToolsError("Chromium closed its pipe")
            self._buffer += chunk
        text, _, self._buffer = self._buffer.partition(b"\0")
        return json.loads(text)

    def call(self, method, params=None, session=None):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self._commands, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + self.timeout
        while True:
            reply = self._read_message(deadline)
            if reply.get("id") != self._next_id:
                self._events.append(reply)
                continue
            if "error" in reply:
                raise DevToolsError("%s: %s" % (method, reply["error"].get("message")))
            return reply.get("result", {})

    def wait_event(self, method, session):
        deadline = time.monotonic() + self.timeout
        while True:
            for i, event in enumerate(self._events):
                if event.get("method") == method and event.get("sessionId") == session:
                    del self._events[: i + 1]
                    return event
            self._events.append(self._read_message(deadline))

    def _open_tab(self):
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self._tab = (target, None)
        session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self._tab = (target, session)
        for domain in ("Page.enable", "Network.enable", "Inspector.enable"):
            self.call(domain, session=session)

    def _close_tab(self):
        target, self._tab = self._tab[0], None
        try:
            self.call("Target.closeTarget", {"targetId": target})
        except DevToolsError:
            pass  # the failure that led here is the one reported

    def print_to_pdf(self, url):
        """The PDF bytes of the page at url. As in the library, one tab
        serves document after document, and is replaced after a failure."""
        self._events.clear()
        try:
            if not self._tab:
                self._open_tab()
            session = self._tab[1]
            navigation = self.call("Page.navigate", {"url": url}, session)
            if navigation.get("errorText"):
                raise DevToolsError("%s loading %s" % (navigation["errorText"], url))
            self.wait_event("Page.loadEventFired", session)
            stream = self.call("Page.printToPDF", print_parameters(), session)["stream"]
            pdf = bytearray()
            while True:
                piece = self.call("IO.read", {"handle": stream, "size": 4 << 20}, session)
                data = piece.get("data", "")
                if data and not piece.get("base64Encoded"):
                    raise DevToolsError("the printed document came as text")
                pdf += base64.b64decode(data)
                if piece.get("eof"):
                    break
            self.call("IO.close", {"handle": stream}, session)
            return bytes(pdf)
        except DevToolsError:
            if self._tab:
                self._close_tab()
            raise

    def close(self):
        try:
            self.call("Browser.close")
        except (DevToolsError, OSError):
            pass
        os.close(self._commands)
        os.close(self._replies)
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, 9)
            self.proc.wait()


class WarmChromium:
    """The converter interface over one DevToolsBrowser started beforehand."""

    def __init__(self, program):
        self.program = program
        self.name = "%s (warm, DevTools)" % os.path.basename(program)
        self.browser = None

    def processes(self):
        """The browser's processes: its own and those it started."""
        pid = self.browser.proc.pid
        return [pid, *process_memory.descendants(pid)]

    def start(self, profile):
        self.browser = DevToolsBrowser(self.program, profile)

    def convert(self, source, destination, scratch):
        pdf = self.browser.print_to_pdf(source.as_uri())
        with open(destination, "wb") as out:
            out.write(pdf)

    def stop(self):
        if self.browser:
            self.browser.close()
