/*
 * A validator for the launcher's service tests that holds the VM search up:
 * it creates the file "validating" in the folder named by
 * $SERVICE_TEST_GATE, then accepts the VM once the file "release" appears
 * there. A test thus knows the service is still starting.
 */
package com.telvo.util.jvm;

import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;

public final class Validator {
  private Validator() {}

  public static void main(String[] args) throws Exception {
    Path gate = Paths.get(System.getenv("SERVICE_TEST_GATE"));
    Files.createFile(gate.resolve("validating"));
    while (!Files.exists(gate.resolve("release"))) {
      Thread.sleep(20);
    }
    System.exit(0);
  }
}
