"""Properties, directories, temporary files and data buffers served by the manager."""
from pathlib import Path

import pytest

PROPERTIES = """[config]
sample.greeting = Hello
sample.count = 42
sample.enabled = true
sample.ratio = 0.1
[deploy]
sample.url = http://localhost/
[deploy production]
sample.url = http://production.invalid/
"""


def logged(run, key):
    return [r for r in run.records() if r["message"].startswith(key)]


def test_properties_arrive_typed_and_unknown_ones_raise_once(manager, tmp_path):
    (tmp_path / "service.properties").write_text(PROPERTIES)
    run = manager("wait ready\n",
                  "--property", "string:sample.greeting", "--property", "int:sample.count",
                  "--property", "bool:sample.enabled", "--property", "float:sample.ratio",
                  "--property", "deploy:sample.url", "--property", "deploy:sample.url@production",
                  "--property", "string:no.such", "--property", "int:sample.greeting",
                  options=["--properties", str(tmp_path / "service.properties")])
    assert run.returncode == 0, run.stdout + run.stderr
    values = [r["params"] for r in logged(run, "$$$/KsvSample/property=")]
    assert values == [
        ["sample.greeting", "string", "Hello"],
        ["sample.count", "int", "42"],
        ["sample.enabled", "bool", "true"],
        ["sample.ratio", "float", "0.100000001"],  # single precision, unrounded
        ["sample.url", "deploy", "http://localhost/"],
        ["sample.url", "deploy", "http://production.invalid/"],
    ]
    invalid = [(r["level"], r["params"]) for r in logged(run, "$$$/KsvSample/invalidProperty=")]
    assert invalid == [
        (3, ["no.such", "No such property: no.such", "null"]),
        (3, ["sample.greeting", "Property sample.greeting is not an integer: Hello", "null"]),
    ]


def test_a_temporary_file_makes_the_round_trip_through_a_data_buffer(manager, tmp_path):
    work = tmp_path / "work"
    run = manager("wait ready\nwait log Buffer narrows\n", "--temp-file", "--directories",
                  options=["--work-dir", str(work)])
    assert run.returncode == 0, run.stdout + run.stderr
    temp = logged(run, "$$$/KsvSample/tempFile=")[0]["params"][0]
    assert Path(temp).parent == work / "temp"
    assert logged(run, "$$$/KsvSample/bufferPath=")[0]["params"] == [temp]
    assert logged(run, "$$$/KsvSample/bufferContent=")[0]["params"] == ["14", "KsvSample data"]
    assert logged(run, "$$$/KsvSample/bufferNarrow=")[0]["params"] == ["yes"]
    assert logged(run, "$$$/KsvSample/directories=")[0]["params"] == [
        str(work / "temp"), str(work / "persistent"), str(work / "native")]
    # Temporary files the manager handed out are gone when it ends.
    assert not Path(temp).exists()


@pytest.mark.parametrize("mode, text", [("none", "Cannot get DataManager resource"),
                                        ("wrong", "Cannot narrow DataManager resource")])
def test_a_missing_data_manager_is_logged_and_gives_null(manager, tmp_path, mode, text):
    existing = tmp_path / "data.bin"
    existing.write_bytes(b"1234")
    run = manager("wait ready\nwait log No temporary file\n", "--temp-file", "--data-buffer", str(existing),
                  options=["--data-manager", mode])
    assert run.returncode == 0, run.stdout + run.stderr
    errors = [(r["level"], r["message"]) for r in run.records() if r["message"].startswith("$$$/KSV/")]
    assert errors == [(3, f"$$$/KSV/getTempFilePath={text}"), (3, f"$$$/KSV/createFileDataBuffer={text}")]
    assert not logged(run, "$$$/KsvSample/buffer=")


def test_invalid_sources_and_null_buffers(manager, tmp_path):
    missing = tmp_path / "no-such-file"
    run = manager("wait ready\nwait log Path of a null buffer\n", "--data-buffer", str(missing), "--null-buffer")
    assert run.returncode == 0, run.stdout + run.stderr
    # The data manager's InvalidSourceException reaches the service.
    assert logged(run, "$$$/KsvSample/invalidSource=")[0]["params"] == [f"Cannot read file: {missing}"]
    assert {"level": 3, "message": "$$$/KSV/getFilePath=The input buf parameter must not be NULL", "params": []} \
        in run.records()
    assert logged(run, "$$$/KsvSample/nullBuffer=")[0]["params"] == ["null"]


def test_only_files_in_the_managers_temporary_folder_are_managed(manager, tmp_path):
    work = tmp_path / "work"
    (work / "temp").mkdir(parents=True)
    inside = work / "temp" / "scratch.bin"
    inside.write_text("scratch")
    outside = tmp_path / "keep.txt"
    outside.write_text("the developer's file")
    sneaky = work / "temp" / ".." / ".." / "keep.txt"
    run = manager("wait ready\nwait log Managed by the data manager\n",
                  "--manage", str(outside), "--manage", str(sneaky), "--manage", str(inside),
                  options=["--work-dir", str(work)])
    assert run.returncode == 0, run.stdout + run.stderr
    refused = [r["params"][0] for r in logged(run, "$$$/KsvSample/invalidSource=")]
    assert refused == [f"Not in the temporary folder {work / 'temp'}: {outside}",
                       f"Not in the temporary folder {work / 'temp'}: {sneaky}"]
    assert logged(run, "$$$/KsvSample/managed=")[0]["params"] == [str(inside)]
    # Managed files go when the manager ends; the others stay.
    assert not inside.exists()
    assert outside.read_text() == "the developer's file"
