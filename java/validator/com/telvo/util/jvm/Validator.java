package com.telvo.util.jvm;

import java.util.Locale;

/**
 * Decides whether the VM it runs on suits the application, for a composite
 * entry of the launcher's valid-VM list such as JDK_11+_DESKTOP.
 *
 * <p>Arguments: the protocol version "1" and the entry's validator word (upper
 * case). The word names a platform module the application needs: the VM is
 * accepted when its boot layer holds the module "java." or "jdk." followed by
 * the word in lower case (DESKTOP: java.desktop, COMPILER: java.compiler,
 * JFR: jdk.jfr). So CORBA, a module VMs no longer ship, is refused by every
 * current VM.
 *
 * <p>Exit code 0 accepts; 1 refuses; 2 reports arguments it does not
 * understand (which refuses too).
 */
public final class Validator {
    private Validator() {
    }

    static boolean accepts(String word) {
        String name = word.toLowerCase(Locale.ROOT);
        ModuleLayer boot = ModuleLayer.boot();
        return boot.findModule("java." + name).isPresent() || boot.findModule("jdk." + name).isPresent();
    }

    public static void main(String[] args) {
        if (args.length != 2 || !args[0].equals("1") || args[1].isEmpty()) {
            System.err.println("usage: Validator 1 WORD");
            System.exit(2);
        }
        System.exit(accepts(args[1]) ? 0 : 1);
    }
}
