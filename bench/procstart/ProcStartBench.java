import com.quillforge.ant.windowsdll.ExecProcess;

/**
 * Times ExecProcess.ExecHiddenProcess of a program that exits at once against
 * what a Java programmer would write instead, ProcessBuilder.start().waitFor(),
 * in the same JVM. Rounds of each alternate, so that a busy moment of the
 * machine hits both; the fastest round of each counts.
 */
public class ProcStartBench {
    interface Start {
        void run() throws Exception;
    }

    public static void main(String[] args) throws Exception {
        int calls = args.length > 0 ? Integer.parseInt(args[0]) : 100;
        int rounds = args.length > 1 ? Integer.parseInt(args[1]) : 5;
        Start native_ = () -> {
            int result = ExecProcess.ExecHiddenProcess("true", "/bin/", "", true);
            if (result != 0) throw new IllegalStateException("ExecHiddenProcess gave " + result);
        };
        Start processBuilder = () -> new ProcessBuilder("/bin/true").start().waitFor();

        time(native_, calls / 5);  // warm-up
        time(processBuilder, calls / 5);
        double bestNative = Double.MAX_VALUE;
        double bestBuilder = Double.MAX_VALUE;
        for (int r = 0; r < rounds; r++) {
            bestNative = Math.min(bestNative, time(native_, calls));
            bestBuilder = Math.min(bestBuilder, time(processBuilder, calls));
        }
        System.out.printf("ExecHiddenProcess:                %8.1f us per call%n", bestNative);
        System.out.printf("ProcessBuilder.start().waitFor(): %8.1f us per call%n", bestBuilder);
        System.out.printf("ratio ExecHiddenProcess / ProcessBuilder: %.2f (target: at most 1.5)%n",
                bestNative / bestBuilder);
    }

    /** Microseconds per call. */
    private static double time(Start start, int calls) throws Exception {
        long begin = System.nanoTime();
        for (int i = 0; i < calls; i++) start.run();
        return (System.nanoTime() - begin) / 1000.0 / calls;
    }
}
