/*
 * A long-running Java program for the launcher's service tests. After the
 * two launcher arguments (the launcher properties file and the launch
 * properties file) it takes:
 *
 *   --hook FILE      a shutdown hook writes "hook ran" to FILE
 *   --stubborn       a shutdown hook that never ends: the program ignores a
 *                    request to stop and only a kill ends it
 *   --exit N MS      exits with N after MS milliseconds (else runs until stopped)
 *   --report FILE    writes what it was given to FILE: "user=" and the user's
 *                    name, "dir=" and its working directory, "arg=" and each
 *                    argument (the launcher's two first), "env=" and the name
 *                    of each environment variable, "launch=" and each line of
 *                    the launch properties file
 *   --child FILE     starts a program of its own (sleep) and writes its
 *                    process id to FILE; the program is left to run
 *   --orphan FILE    starts a shell that leaves a short program (sleep) behind
 *                    and ends: the program, orphaned, is handed to the reaper
 *                    of the PID namespace. Writes "collected" to FILE once the
 *                    program is gone, "zombie" when it stays a zombie for 30 s
 *   WORD             an argument without "--" is only reported
 *   --started FILE   last of all, writes its process id to FILE, so a test
 *                    knows the hooks are in place
 */
package svc;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;

public final class ServiceApp {
  private ServiceApp() {}

  public static void main(String[] args) throws Exception {
    Path started = null;
    int exitCode = -1;
    long exitAfter = 0;
    for (int i = 2; i < args.length; i++) {
      switch (args[i]) {
        case "--hook":
          Path hookFile = Paths.get(args[++i]);
          Runtime.getRuntime().addShutdownHook(new Thread(() -> write(hookFile, "hook ran")));
          break;
        case "--stubborn":
          Runtime.getRuntime().addShutdownHook(new Thread(ServiceApp::sleepForever));
          break;
        case "--exit":
          exitCode = Integer.parseInt(args[++i]);
          exitAfter = Long.parseLong(args[++i]);
          break;
        case "--report":
          report(Paths.get(args[++i]), args);
          break;
        case "--child":
          Path childFile = Paths.get(args[++i]);
          Process child = new ProcessBuilder("sleep", "600").inheritIO().start();
          write(childFile, Long.toString(child.pid()));
          break;
        case "--orphan":
          write(Paths.get(args[++i]), orphanFate());
          break;
        case "--started":
          started = Paths.get(args[++i]);
          break;
        default:
          if (!args[i].startsWith("--")) break;
          throw new IllegalArgumentException("unknown argument " + args[i]);
      }
    }
    if (started != null) {
      write(started, Long.toString(ProcessHandle.current().pid()));
    }
    if (exitCode >= 0) {
      Thread.sleep(exitAfter);
      System.exit(exitCode);
    }
    sleepForever();
  }

  static void report(Path file, String[] args) throws IOException {
    StringBuilder text = new StringBuilder();
    text.append("user=").append(System.getProperty("user.name")).append('\n');
    text.append("dir=").append(System.getProperty("user.dir")).append('\n');
    for (String arg : args) text.append("arg=").append(arg).append('\n');
    for (String name : new java.util.TreeSet<>(System.getenv().keySet())) {
      text.append("env=").append(name).append('\n');
    }
    for (String line : Files.readAllLines(Paths.get(args[1]), StandardCharsets.ISO_8859_1)) {
      text.append("launch=").append(line).append('\n');
    }
    write(file, text.toString());
  }

  static String orphanFate() throws Exception {
    Process shell = new ProcessBuilder("sh", "-c", "sleep 0.2 >/dev/null 2>&1 & echo $!").start();
    String pid = new String(shell.getInputStream().readAllBytes(), StandardCharsets.US_ASCII).trim();
    shell.waitFor();
    // Its /proc entry lasts until its new parent collects it.
    Path entry = Paths.get("/proc", pid);
    long deadline = System.nanoTime() + 30_000_000_000L;
    while (Files.exists(entry)) {
      if (System.nanoTime() > deadline) return "zombie";
      Thread.sleep(20);
    }
    return "collected";
  }

  static void sleepForever() {
    for (;;) {
      try {
        Thread.sleep(60_000);
      } catch (InterruptedException e) {
        // keep sleeping
      }
    }
  }

  // Writes the file whole: a reader never sees it half-written.
  static void write(Path file, String text) {
    try {
      Path partial = file.resolveSibling(file.getFileName() + ".partial");
      Files.write(partial, text.getBytes(StandardCharsets.UTF_8));
      Files.move(partial, file, StandardCopyOption.ATOMIC_MOVE);
    } catch (IOException e) {
      throw new RuntimeException(e);
    }
  }
}
