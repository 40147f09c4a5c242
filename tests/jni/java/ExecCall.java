import com.quillforge.ant.windowsdll.ExecProcess;
import java.io.BufferedReader;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.stream.Stream;

/**
 * Drives ExecProcess from the command line, one step after another:
 *   call hidden|minimized PROGRAM FOLDER ARGUMENTS   prints "result=R exit=E"
 *   fds        prints "fds=N", the descriptors this JVM has open
 *   children   prints "children=N", this JVM's live child processes
 *   pause      prints "paused" and waits for a line on standard input
 * The word <null> stands for a null string.
 */
public class ExecCall {
    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(System.out, true, StandardCharsets.UTF_8);
        for (int i = 0; i < args.length; ) {
            switch (args[i++]) {
                case "call": {
                    String mode = args[i++];
                    String program = text(args[i++]);
                    String folder = text(args[i++]);
                    String arguments = text(args[i++]);
                    int result = mode.equals("hidden")
                            ? ExecProcess.ExecHiddenProcess(program, folder, arguments, true)
                            : ExecProcess.ExecMinimizedProcess(program, folder, arguments, true);
                    out.println("result=" + result + " exit=" + ExecProcess.GetLastExitCode());
                    break;
                }
                case "fds":
                    try (Stream<?> fds = Files.list(Paths.get("/proc/self/fd"))) {
                        out.println("fds=" + fds.count());
                    }
                    break;
                case "children":
                    out.println("children=" + ProcessHandle.current().children().count());
                    break;
                case "pause":
                    out.println("paused");
                    new BufferedReader(new InputStreamReader(System.in)).readLine();
                    break;
                default:
                    throw new IllegalArgumentException(args[i - 1]);
            }
        }
    }

    private static String text(String arg) {
        return arg.equals("<null>") ? null : arg;
    }
}
