import com.quillforge.ant.windowsdll.ExecProcess;
import com.quillforge.windows.dialogs.BrowseDialog;

/**
 * Shows the two JNI helpers at work:
 *   JniDemo exec            starts a shell that prints a line and exits with 3
 *   JniDemo browse TITLE    opens the folder dialog and prints the answer
 */
public class JniDemo {
    public static void main(String[] args) {
        if (args.length == 1 && args[0].equals("exec")) {
            int result = ExecProcess.ExecHiddenProcess(
                    "sh", "/bin/", "-c \"echo '  (the started program says hello and exits with 3)'; exit 3\"", false);
            System.out.println("ExecHiddenProcess returned " + result
                    + ", GetLastExitCode() = " + ExecProcess.GetLastExitCode());
            result = ExecProcess.ExecHiddenProcess("setup", "/no/such/folder/", "-q", false);
            System.out.println("ExecHiddenProcess of a missing program returned " + result);
        } else if (args.length == 2 && args[0].equals("browse")) {
            String folder = BrowseDialog.BrowseForFolder(null, null, args[1], null);
            System.out.println("BrowseForFolder returned " + (folder == null ? "null" : "\"" + folder + "\""));
        } else {
            System.err.println("usage: JniDemo exec | JniDemo browse TITLE");
            System.exit(64);
        }
    }
}
