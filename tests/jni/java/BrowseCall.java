import com.quillforge.windows.dialogs.BrowseDialog;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

/**
 * Opens one folder dialog per title given, each from its own thread (never the
 * main one), and prints "TITLE=RESULT" for each, <null> for null.
 * With the first argument "--awt", AWT is started and shows a window first, so
 * the dialogs open in a JVM whose own toolkit is running.
 */
public class BrowseCall {
    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(System.out, true, StandardCharsets.UTF_8);
        int first = 0;
        java.awt.Frame frame = null;
        if (args.length > 0 && args[0].equals("--awt")) {
            first = 1;
            frame = new java.awt.Frame("AWT is running");
            frame.setSize(200, 100);
            frame.setVisible(true);
        }
        int count = args.length - first;
        Thread[] threads = new Thread[count];
        String[] results = new String[count];
        for (int n = 0; n < count; n++) {
            final int k = n;
            final String title = args[first + n].equals("<null>") ? null : args[first + n];
            threads[n] = new Thread(() -> {
                results[k] = BrowseDialog.BrowseForFolder("unused", null, title, "");
            });
            threads[n].start();
        }
        for (Thread t : threads) t.join();
        for (int n = 0; n < count; n++) {
            out.println(args[first + n] + "=" + (results[n] == null ? "<null>" : results[n]));
        }
        if (frame != null) frame.dispose();
        System.exit(0);
    }
}
