"""How the tests talk to the demo application (java/demo): what to pass it and
how to read what it prints."""
from dataclasses import dataclass, field

MAIN_CLASS = "demo.LaunchDemo"


def demo_args(*arguments, exit_code):
    """Application arguments that make the demo exit with `exit_code`."""
    return [*arguments, "exit", str(exit_code)]


@dataclass
class DemoReport:
    arguments: list = field(default_factory=list)
    working_directory: str = ""
    class_path: str = ""
    vm_options: list = field(default_factory=list)
    launch_properties: list = field(default_factory=list)


def demo_report(stdout):
    """The demo's "name=value" lines; other lines (the launcher's own) are skipped."""
    report = DemoReport()
    for line in stdout.splitlines():
        name, _, value = line.partition("=")
        if name.startswith("argument["):
            report.arguments.append(value)
        elif name == "working-directory":
            report.working_directory = value
        elif name == "class-path":
            report.class_path = value
        elif name == "vm-option":
            report.vm_options.append(value)
        elif name == "launch-property":
            report.launch_properties.append(value)
    return report
