"""The deliverables at work from the installed tree: the launcher starts a Java
program (checked by the installed validator), pdfconvert converts a page with
its installed library, and a real JVM loads both JNI libraries."""
import os
import shutil
import socket
import subprocess
import sys
import time

from conftest import SOURCE, java_tool

HELLO = """
public class Hello {
    public static void main(String[] args) {
        // args[0] is the .ruk file, args[1] the launch properties file.
        System.out.println("hello " + String.join(" ", java.util.Arrays.copyOfRange(args, 2, args.length)));
        System.exit(7);
    }
}
"""


def make_jar(folder, source_name, source, jar, classpath=None):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / source_name).write_text(source)
    command = [java_tool("javac"), "-d", str(folder / "classes")]
    if classpath:
        command += ["-cp", classpath]
    subprocess.run(command + [str(folder / source_name)], check=True)
    subprocess.run([java_tool("jar"), "cf", str(jar), "-C", str(folder / "classes"), "."], check=True)


def test_launcher_starts_a_java_program(prefix, clean_env, tmp_path):
    app = tmp_path / "app"
    (app / "lib").mkdir(parents=True)
    shutil.copy(prefix / "launcher" / "console", app / "app")
    shutil.copy(prefix / "launcher" / "lib" / "validator.jar", app / "lib")
    make_jar(tmp_path / "src", "Hello.java", HELLO, app / "lib" / "app.jar")
    # No VM named: the launcher searches the PATH and runs the installed
    # validator on each candidate (the DESKTOP word).
    (app / "app.ruk").write_text(
        "ruk.nl.java.launcher.main.class=Hello\n"
        "ruk.class.path=lib/app.jar;lib/validator.jar\n"
        "ruk.nl.valid.vm.list=JDK_11+_DESKTOP\n")
    result = subprocess.run(["./app", "one", "two"], cwd=app, env={**clean_env, "RUK_REGISTRY": "/nonexistent"},
                            capture_output=True, text=True, timeout=120)
    assert result.returncode == 7, result.stderr
    assert "hello one two" in result.stdout


def test_verify_runs_from_the_launchers_jvmspecs_folder(prefix, clean_env, tmp_path):
    verify = prefix / "launcher" / "jvmspecs" / "Verify.jar"
    result = subprocess.run([java_tool("java"), "-cp", str(verify), "Verify", "java.specification.version"],
                            cwd=tmp_path, env=clean_env, capture_output=True, text=True, timeout=60, check=True)
    lines = result.stdout.splitlines()
    assert len(lines) == 2 and lines[1].isdigit()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def test_pdfconvert_converts_a_page_with_the_installed_library(prefix, clean_env, tmp_path):
    page = tmp_path / "page.html"
    page.write_text("<html><body><h1>Installed worker</h1></body></html>")
    pdf = tmp_path / "page.pdf"
    port = free_port()
    worker = subprocess.Popen(["./pdfconvert", str(port), str(os.getpid()), str(4 << 30)],
                              cwd=prefix / "pdfworker", env=clean_env,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    client = [sys.executable, str(SOURCE / "tests" / "pdfconvert" / "client.py"), "--port", str(port)]
    try:
        deadline = time.monotonic() + 30
        while True:
            try:
                socket.create_connection(("127.0.0.1", port), timeout=1).close()
                break
            except OSError:
                assert worker.poll() is None, worker.stdout.read()
                assert time.monotonic() < deadline
                time.sleep(0.1)
        answer = subprocess.run(client + ["convert", "--dest", str(pdf), str(page)],
                                capture_output=True, text=True, timeout=120)
        assert "PASSED" in answer.stdout, answer.stdout + answer.stderr
        text = subprocess.run(["pdftotext", str(pdf), "-"], capture_output=True, text=True, check=True).stdout
        assert "Installed worker" in text
        subprocess.run(client + ["terminate"], timeout=30, check=True)
        assert worker.wait(timeout=30) == 0
    finally:
        if worker.poll() is None:
            worker.kill()
            worker.wait()


JNI_PROGRAM = """
import com.quillforge.ant.windowsdll.ExecProcess;
import com.quillforge.windows.dialogs.BrowseDialog;

public class UseJni {
    public static void main(String[] args) {
        int started = ExecProcess.ExecHiddenProcess("sh", "/bin/", "-c \\"exit 4\\"", false);
        System.out.println("started=" + started + " exit=" + ExecProcess.GetLastExitCode());
        // No display: the dialog helper beside the library answers null.
        System.out.println("folder=" + BrowseDialog.BrowseForFolder(null, null, "Pick", null));
    }
}
"""


def test_a_jvm_loads_both_jni_libraries(prefix, clean_env, tmp_path):
    jni = prefix / "jni"
    helpers = str(jni / "jni_helpers.jar")
    make_jar(tmp_path / "src", "UseJni.java", JNI_PROGRAM, tmp_path / "usejni.jar", classpath=helpers)
    result = subprocess.run(
        [java_tool("java"), f"-Djava.library.path={jni}", "-cp", f"{helpers}:{tmp_path / 'usejni.jar'}", "UseJni"],
        cwd=tmp_path, env=clean_env, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0, result.stderr
    assert "started=0 exit=4" in result.stdout
    assert "folder=null" in result.stdout
