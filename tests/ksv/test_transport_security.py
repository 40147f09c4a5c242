"""SSL between the sample and the manager, and the CSIv2 interceptors.

The manager traces every reference the service hands over ("reference": its
IIOP port, component tags, the port of its SSL component and its mechanism list)
and every security context (service context 15) that comes with a call.
"""
import base64
import subprocess

import pytest

PASSWORD = "s3cret-pass"
ENCODED = base64.b64encode(PASSWORD.encode()).decode()
TAG_SSL_SEC_TRANS = 20
TAG_CSI_SEC_MECH_LIST = 33
NULL_TRANSPORT = 34
TLS_TRANSPORT = 36

# One request whose handler asks the manager for a folder while it is served,
# once with a security context and once without.
CONTEXT_SCRIPT = """wait ready
new
context alice
call managerTempDir
context
call managerTempDir
prepare
done
"""


@pytest.fixture(scope="module")
def certs(tmp_path_factory):
    """SSLCert.pem (a self-signed certificate both sides trust) and SSLKey.pem
    (its private key, encrypted with PASSWORD, and the certificate)."""
    folder = tmp_path_factory.mktemp("certs")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-days", "2", "-subj", "/CN=127.0.0.1",
                    "-keyout", folder / "key.pem", "-out", folder / "SSLCert.pem", "-passout", "pass:" + PASSWORD],
                   check=True, capture_output=True)
    (folder / "SSLKey.pem").write_bytes((folder / "key.pem").read_bytes() + (folder / "SSLCert.pem").read_bytes())
    (folder / "pass.txt").write_text(PASSWORD + "\n")
    return folder


def ssl_options(certs):
    return ["--ssl", str(certs), "--key-pass-file", str(certs / "pass.txt")]


def references(run, kind="ControlAgent"):
    return [e for e in run.ops("reference") if kind in e["type"]]


def contexts(run):
    return [(e["operation"], e["data"]) for e in run.ops("securityContext")]


def assert_no_password(run):
    for text in (run.stdout, run.stderr, "\n".join(map(str, run.trace))):
        assert PASSWORD not in text and ENCODED not in text


def test_service_and_manager_talk_over_ssl(manager, certs):
    # The manager accepts and makes SSL connections only: the service registers
    # through its SSL transport and serves a request cycle on its SSL endpoint.
    run = manager("wait ready\ncycle 1 managerTempDir\n", "-CertPath", str(certs), "-KeyPass", ENCODED,
                  options=ssl_options(certs))
    assert run.returncode == 0, run.stdout + run.stderr
    assert [c["result"] for c in run.cmds("prepare")] == [True]
    [agent] = references(run)
    assert TAG_SSL_SEC_TRANS in agent["components"] and agent["sslPort"] > 0
    assert run.cmds("start")[0]["argv"][-2:] == ["-KeyPass", "****"]
    assert_no_password(run)


def test_a_service_without_ssl_cannot_reach_an_ssl_manager(manager, certs):
    run = manager("wait registered\n", options=ssl_options(certs))
    assert run.returncode != 0
    assert run.cmds("end") == [{"cmd": "end", "code": 1}]


def test_without_cert_path_there_is_no_ssl_endpoint(manager):
    run = manager("wait ready\nnew\n")
    assert run.returncode == 0, run.stdout + run.stderr
    for reference in run.ops("reference"):
        assert TAG_SSL_SEC_TRANS not in reference["components"] and "sslPort" not in reference


@pytest.mark.parametrize("case", ["wrong password", "missing certificate", "missing key", "not Base64"])
def test_ssl_preparation_failures_end_construction(sample, certs, tmp_path, case):
    folder = tmp_path / "certs"
    folder.mkdir()
    for name in ("SSLCert.pem", "SSLKey.pem"):
        (folder / name).write_bytes((certs / name).read_bytes())
    password = ENCODED
    expected = {
        "wrong password": f"Cannot read the private key in {folder}/SSLKey.pem",
        "missing certificate": f"Cannot open certificate file: {folder}/SSLCert.pem\n",
        "missing key": f"Cannot open key file{folder}/SSLKey.pem\n",
        "not Base64": "The SSL key password given with -KeyPass is not Base64\n",
    }[case]
    if case == "wrong password":
        password = base64.b64encode(b"not-" + PASSWORD.encode()).decode()
    elif case == "missing certificate":
        (folder / "SSLCert.pem").unlink()
    elif case == "missing key":
        (folder / "SSLKey.pem").unlink()
    else:
        password = PASSWORD + "!"
    run = sample("-CertPath", str(folder), "-KeyPass", password)
    assert run.returncode != 0
    assert expected in run.stderr
    assert "Unable to instantiate new controller: " in run.stderr
    assert "registered" not in run.stdout
    assert PASSWORD not in run.stderr and password not in run.stderr


@pytest.mark.parametrize("mechanisms, published, propagated", [
    # No mechanism list: nothing recorded, nothing published, nothing carried.
    ([], None, False),
    # Without SSL a NULL transport turns propagation on; TLS alone does not.
    (["--csiv2", "null"], [NULL_TRANSPORT], True),
    (["--csiv2", "tls"], None, False),
])
def test_the_manager_mechanisms_decide_propagation(manager, mechanisms, published, propagated):
    run = manager(CONTEXT_SCRIPT, options=mechanisms)
    assert run.returncode == 0, run.stdout + run.stderr
    for kind in ("ControlAgent", "Request"):
        [reference] = references(run, kind)
        if published is None:
            assert TAG_CSI_SEC_MECH_LIST not in reference["components"]
        else:
            # The manager's mechanisms, copied with their contexts.
            assert [m["transport"] for m in reference["mechanisms"]] == published
            assert all(m["targetName"] == "ksv-manager" for m in reference["mechanisms"])
    # The context reaches the manager with the call the service makes while
    # serving the request that carried it, and with nothing after the reply;
    # log batches leave on another thread and never carry it.
    assert contexts(run) == ([("getProcessTempDirPath", "alice")] if propagated else [])
    if propagated:
        context_at = run.index(lambda e: e.get("op") == "securityContext")
        cleared_at = run.index(lambda e: e.get("cmd") == "context" and e["data"] == "")
        assert context_at < cleared_at
        assert len(run.ops("getProcessTempDirPath")) == 2


def test_tls_announced_only_through_csiv2(manager, certs):
    # The manager's references carry no SSL component, only a TLS mechanism with
    # its SSL port: the service reaches it through the SSL address it adds.
    run = manager(CONTEXT_SCRIPT, "-CertPath", str(certs), "-KeyPass", ENCODED, "-AppServer", "jboss",
                  options=ssl_options(certs) + ["--csiv2", "tls"])
    assert run.returncode == 0, run.stdout + run.stderr
    for kind in ("ControlAgent", "Request"):
        [reference] = references(run, kind)
        [mechanism] = reference["mechanisms"]
        assert mechanism["transport"] == TLS_TRANSPORT
        assert mechanism["port"] == reference["sslPort"] and mechanism["host"] == reference["host"]
        # Towards a "jboss" server, published references carry the process id as their port.
        assert reference["port"] == run.service_pid() % 65536
    assert contexts(run) == [("getProcessTempDirPath", "alice")]
    assert_no_password(run)
