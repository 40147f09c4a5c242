import com.quillforge.ant.windowsdll.ExecProcess;

/**
 * Starts "sh -c 'exit N'" from several threads at once, each with its own N,
 * and prints "thread N: result=R exit=E" for each: every thread must see the
 * exit code of its own program.
 */
public class ConcurrentExec {
    public static void main(String[] args) throws Exception {
        int count = Integer.parseInt(args[0]);
        Thread[] threads = new Thread[count];
        String[] lines = new String[count];
        for (int n = 0; n < count; n++) {
            final int code = n + 1;
            threads[n] = new Thread(() -> {
                int result = ExecProcess.ExecHiddenProcess(
                        "sh", "/bin/", "-c \"sleep 0.2; exit " + code + "\"", false);
                lines[code - 1] = "thread " + code + ": result=" + result
                        + " exit=" + ExecProcess.GetLastExitCode();
            });
            threads[n].start();
        }
        for (Thread t : threads) t.join();
        for (String line : lines) System.out.println(line);
    }
}
