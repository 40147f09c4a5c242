"""The converters pdfconvert is compared with, each started once per document
as its users start it: wkhtmltopdf, weasyprint and a cold headless Chromium
(a fresh process and profile for every document)."""

import os
import pathlib
import shutil
import subprocess
import tempfile

import sample_pages

# The flags the PDF library starts its Chromium with on these machines; the
# networking ones keep it from calling out of this closed network.
CHROMIUM_FLAGS = [
    "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
    "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-dev-shm-usage",
]


# Chromium's build for automation, which the PDF library runs when it is
# installed (falling back to chromium).
HEADLESS_SHELL = "/usr/lib/chromium/chromium-headless-shell"


def default_chromium():
    """The browser the PDF library runs on this machine."""
    return HEADLESS_SHELL if os.access(HEADLESS_SHELL, os.X_OK) else "chromium"


def chromium_arguments(profile):
    """Chromium's flags with a profile folder of its own; the sandbox is
    refused to root."""
    args = CHROMIUM_FLAGS + ["--user-data-dir=%s" % profile]
    if os.geteuid() == 0:
        args.append("--no-sandbox")
    return args


class ConversionFailed(Exception):
    pass


def _millimetres(points):
    return "%.2fmm" % (points * 25.4 / 72)


class CommandConverter:
    """A converter run as one command per document."""

    timeout = 300

    def __init__(self, name, program):
        self.name = name
        self.program = program

    def available(self):
        return shutil.which(self.program) is not None

    def arguments(self, source, destination, scratch):
        raise NotImplementedError

    def convert(self, source, destination, scratch):
        args = self.arguments(pathlib.Path(source), pathlib.Path(destination), pathlib.Path(scratch))
        try:
            done = subprocess.run(args, capture_output=True, timeout=self.timeout)
        except subprocess.TimeoutExpired:
            raise ConversionFailed("%s did not finish within %d s" % (self.name, self.timeout))
        if done.returncode != 0 or not pathlib.Path(destination).is_file():
            message = done.stderr.decode("utf-8", "replace").strip().splitlines()[-3:]
            raise ConversionFailed("%s ended with %d: %s" % (self.name, done.returncode,
                                                             " / ".join(message)))


class Wkhtmltopdf(CommandConverter):
    def __init__(self):
        super().__init__("wkhtmltopdf", "wkhtmltopdf")

    def arguments(self, source, destination, scratch):
        m = sample_pages.MARGINS
        return [self.program, "--quiet",
                "--page-width", _millimetres(sample_pages.PAGE_WIDTH),
                "--page-height", _millimetres(sample_pages.PAGE_HEIGHT),
                "--margin-top", _millimetres(m["top"]), "--margin-right", _millimetres(m["right"]),
                "--margin-bottom", _millimetres(m["bottom"]), "--margin-left", _millimetres(m["left"]),
                str(source), str(destination)]


class Weasyprint(CommandConverter):
    def __init__(self):
        super().__init__("weasyprint", "weasyprint")

    def arguments(self, source, destination, scratch):
        # The page size and margins come as a user style sheet.
        return [self.program, "--stylesheet", str(source.parent / "page.css"),
                str(source), str(destination)]


class ColdChromium(CommandConverter):
    def __init__(self, program):
        super().__init__("%s (cold)" % os.path.basename(program), program)

    def arguments(self, source, destination, scratch):
        # A fresh profile each time: nothing carried over from the last run.
        profile = tempfile.mkdtemp(prefix="profile-", dir=scratch)
        return [self.program, *chromium_arguments(profile), "--no-pdf-header-footer",
                "--print-to-pdf=%s" % destination, source.as_uri()]

    def convert(self, source, destination, scratch):
        try:
            super().convert(source, destination, scratch)
        finally:
            for profile in pathlib.Path(scratch).glob("profile-*"):
                shutil.rmtree(profile, ignore_errors=True)


def competitors(chromium):
    return [Wkhtmltopdf(), Weasyprint(), ColdChromium(chromium)]
