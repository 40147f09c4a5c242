// The smallest Java program: the time to run it is the time to start a VM.
public class Main {
    public static void main(String[] args) {}
}
