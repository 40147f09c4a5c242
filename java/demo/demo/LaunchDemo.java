/*
 * A Java program to start through the launcher, for the demo and the
 * end-to-end tests. It prints what it received, one "name=value" line each,
 * on standard output:
 *
 *   argument[N]=<text>        every argument, in order. The launcher passes
 *                             the launcher properties file (argument[0]) and
 *                             the launch properties file (argument[1]) first,
 *                             then the application arguments.
 *   working-directory=<path>  the directory it runs in
 *   class-path=<text>         java.class.path
 *   vm-option=<text>          every option the VM was started with
 *   launch-property=<line>    every line of the launch properties file (the
 *                             second argument), as it is written there
 *
 * then "exit-code=<N>" on standard error, and exits with N: the number after
 * an argument "exit" ("exit 3" exits with 3), 0 without one. With an argument
 * "serve" it first runs until it is stopped, as a service would, and its
 * shutdown hook prints "shutdown hook: stopping cleanly".
 *
 * Build: the target launch_demo gives <build>/java/demo/launch_demo.jar.
 * Use: main class demo.LaunchDemo, with that jar on the class path, e.g. in a
 * launcher properties file
 *   ruk.nl.java.launcher.main.class=demo.LaunchDemo
 *   ruk.class.path=<build>/java/demo/launch_demo.jar
 * and the launcher started as "app exit 3".
 */
package demo;

import java.io.IOException;
import java.lang.management.ManagementFactory;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Arrays;
import java.util.List;

public final class LaunchDemo {
  private LaunchDemo() {}

  public static void main(String[] args) throws IOException {
    for (int i = 0; i < args.length; i++) {
      System.out.println("argument[" + i + "]=" + args[i]);
    }
    System.out.println("working-directory=" + Paths.get("").toAbsolutePath());
    System.out.println("class-path=" + System.getProperty("java.class.path"));
    for (String option : ManagementFactory.getRuntimeMXBean().getInputArguments()) {
      System.out.println("vm-option=" + option);
    }
    if (args.length > 1) {
      // The launcher writes the file in ASCII: other characters are escaped.
      List<String> lines = Files.readAllLines(Paths.get(args[1]), StandardCharsets.ISO_8859_1);
      for (String line : lines) {
        System.out.println("launch-property=" + line);
      }
    }
    if (Arrays.asList(args).contains("serve")) {
      serveUntilStopped();
    }
    int exitCode = requestedExitCode(args);
    System.out.flush();
    System.err.println("exit-code=" + exitCode);
    System.exit(exitCode);
  }

  // Runs until the process is asked to end; the shutdown hook shows that the
  // stop request gave the program its chance to finish its work.
  private static void serveUntilStopped() {
    Runtime.getRuntime().addShutdownHook(new Thread(() -> System.out.println("shutdown hook: stopping cleanly")));
    System.out.println("serving until stopped");
    System.out.flush();
    try {
      Thread.sleep(Long.MAX_VALUE);
    } catch (InterruptedException e) {
      Thread.currentThread().interrupt();
    }
  }

  private static int requestedExitCode(String[] args) {
    for (int i = 0; i + 1 < args.length; i++) {
      if (args[i].equals("exit")) {
        try {
          return Integer.parseInt(args[i + 1]);
        } catch (NumberFormatException e) {
          System.err.println("not an exit code: " + args[i + 1]);
          return 2;
        }
      }
    }
    return 0;
  }
}
