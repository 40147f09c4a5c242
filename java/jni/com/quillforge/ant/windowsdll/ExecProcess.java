package com.quillforge.ant.windowsdll;

/**
 * Starts a program and waits a bounded time (100 s) for it to end, through the
 * native library procstart64. The program's window is hidden or shown where the
 * host has windows; the boolean argument is accepted and not used.
 */
public class ExecProcess {
    static {
        System.loadLibrary("procstart64");
    }

    /**
     * Starts {@code folder + program} with {@code arguments}, split with the
     * Windows command-line rules, and waits for it.
     *
     * @return 0 when the program was started (whatever its exit code), otherwise
     *         the system error code (2: no such file; 22: a null argument)
     */
    public static native int ExecHiddenProcess(String program, String folder, String arguments, boolean wait);

    /** As {@link #ExecHiddenProcess}, with the program's window shown. */
    public static native int ExecMinimizedProcess(String program, String folder, String arguments, boolean wait);

    /**
     * The exit code of the last program this thread started: 0 before any, and
     * 0 when it still ran at the wait limit.
     */
    public static native int GetLastExitCode();
}
