import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

/**
 * Reports system properties of the VM it runs on, for the launcher to compare
 * with what a JVM specification file asks for. Prints one banner line, then
 * the value of each property named on the command line (an empty line for a
 * property that is not set), each line ended by a line feed alone, in UTF-8.
 */
public final class Verify {
    private Verify() {
    }

    public static void main(String[] args) {
        PrintStream out = new PrintStream(System.out, false, StandardCharsets.UTF_8);
        out.print("Verify: system properties of " + System.getProperty("java.home", "") + "\n");
        for (String name : args) {
            out.print(System.getProperty(name, "") + "\n");
        }
        out.flush();
    }
}
