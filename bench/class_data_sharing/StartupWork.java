// The start of a server application as far as class loading goes: it uses a
// spread of the JDK's own APIs (an XML document parsed, queried and written
// back, an HTTP client and request set up, a thread pool started and stopped,
// dates, regular expressions, streams, logging, digests, compression, JDBC's
// driver lookup), then loads every class named in a list file, some five
// thousand classes in all, and prints one line. It leaves no thread behind,
// so that its time to exit is its time to start.
//
//   StartupWork --list-classes        prints the class names of the public
//                                     packages of a few of the JDK's modules,
//                                     one a line (slow: it walks jrt:/, so it
//                                     is run once, ahead of the timed runs)
//   StartupWork [...] LIST            the start itself; the list is the last
//                                     argument, as the launcher passes two
//                                     of its own ahead of the application's
import java.io.ByteArrayInputStream;
import java.io.StringWriter;
import java.math.BigDecimal;
import java.math.RoundingMode;
import java.net.URI;
import java.net.http.HttpClient;
import java.net.http.HttpRequest;
import java.nio.charset.StandardCharsets;
import java.nio.file.FileSystem;
import java.nio.file.FileSystems;
import java.nio.file.Files;
import java.nio.file.Path;
import java.security.MessageDigest;
import java.sql.DriverManager;
import java.sql.Timestamp;
import java.time.Duration;
import java.time.LocalDate;
import java.time.ZoneId;
import java.time.ZonedDateTime;
import java.time.format.DateTimeFormatter;
import java.util.ArrayList;
import java.util.Base64;
import java.util.Collections;
import java.util.List;
import java.util.Locale;
import java.util.Map;
import java.util.concurrent.CompletableFuture;
import java.util.concurrent.ExecutorService;
import java.util.concurrent.Executors;
import java.util.concurrent.TimeUnit;
import java.util.logging.Level;
import java.util.logging.Logger;
import java.util.regex.Matcher;
import java.util.regex.Pattern;
import java.util.stream.Collectors;
import java.util.stream.Stream;
import java.util.zip.CRC32;
import java.util.zip.Deflater;
import javax.xml.parsers.DocumentBuilderFactory;
import javax.xml.transform.OutputKeys;
import javax.xml.transform.Transformer;
import javax.xml.transform.TransformerFactory;
import javax.xml.transform.dom.DOMSource;
import javax.xml.transform.stream.StreamResult;
import javax.xml.xpath.XPathConstants;
import javax.xml.xpath.XPathFactory;
import org.w3c.dom.Document;
import org.w3c.dom.NodeList;

public class StartupWork {
    // Modules whose public packages the class list is drawn from.
    private static final String[] LISTED_MODULES = {
        "java.base", "java.xml", "java.logging", "java.net.http", "java.sql",
    };

    private static final String CONFIGURATION =
        "<?xml version=\"1.0\"?>\n"
        + "<server name=\"bench\">\n"
        + "  <listener port=\"8080\" protocol=\"http\"/>\n"
        + "  <listener port=\"8443\" protocol=\"https\"/>\n"
        + "  <pool threads=\"4\" queue=\"64\"/>\n"
        + "  <log level=\"FINE\" file=\"server.log\"/>\n"
        + "</server>\n";

    public static void main(String[] args) throws Exception {
        if (args.length == 1 && args[0].equals("--list-classes")) {
            listClasses();
            return;
        }
        if (args.length == 0) {
            System.err.println("usage: StartupWork [...] LIST | StartupWork --list-classes");
            System.exit(2);
        }
        int work = useApis();
        List<String> names = Files.readAllLines(Path.of(args[args.length - 1]));
        int loaded = 0;
        ClassLoader loader = ClassLoader.getSystemClassLoader();
        for (String name : names) {
            try {
                Class.forName(name, false, loader);
                ++loaded;
            } catch (ClassNotFoundException | LinkageError e) {
                // A class of another JDK's list, or one that needs what this
                // VM lacks: the rest still load.
            }
        }
        System.out.println("started: " + loaded + " of " + names.size() + " listed classes loaded ("
                           + work + ")");
    }

    private static void listClasses() throws Exception {
        FileSystem jrt = FileSystems.getFileSystem(URI.create("jrt:/"));
        List<String> names = new ArrayList<>();
        for (String module : LISTED_MODULES) {
            Path root = jrt.getPath("/modules", module);
            if (!Files.isDirectory(root)) continue;
            try (Stream<Path> files = Files.walk(root)) {
                files.map(file -> root.relativize(file).toString())
                    .filter(StartupWork::isPublicPackageClass)
                    .map(file -> file.substring(0, file.length() - ".class".length()).replace('/', '.'))
                    .forEach(names::add);
            }
        }
        Collections.sort(names);
        System.out.println(String.join("\n", names));
    }

    private static boolean isPublicPackageClass(String file) {
        return file.endsWith(".class") && !file.endsWith("module-info.class")
            && !file.endsWith("package-info.class")
            && (file.startsWith("java/") || file.startsWith("javax/") || file.startsWith("org/"));
    }

    // Uses each API the way an application's start would; returns a number
    // drawn from the results, so that none of the work is dead.
    private static int useApis() throws Exception {
        int work = 0;

        DocumentBuilderFactory builders = DocumentBuilderFactory.newInstance();
        builders.setNamespaceAware(true);
        Document document = builders.newDocumentBuilder().parse(
            new ByteArrayInputStream(CONFIGURATION.getBytes(StandardCharsets.UTF_8)));
        NodeList listeners = (NodeList) XPathFactory.newInstance().newXPath()
            .evaluate("/server/listener[@protocol='https']", document, XPathConstants.NODESET);
        work += listeners.getLength();
        Transformer transformer = TransformerFactory.newInstance().newTransformer();
        transformer.setOutputProperty(OutputKeys.INDENT, "yes");
        StringWriter written = new StringWriter();
        transformer.transform(new DOMSource(document), new StreamResult(written));
        work += written.toString().length();

        // The client is configured but not built: a built client's selector
        // thread waits in epoll, and a VM that exits with a thread in native
        // code waits up to 300 ms for it (JDK 17 has no HttpClient.close()),
        // which would be timed as if it were part of the start.
        HttpClient.Builder client = HttpClient.newBuilder()
            .connectTimeout(Duration.ofSeconds(5))
            .followRedirects(HttpClient.Redirect.NORMAL)
            .version(HttpClient.Version.HTTP_2);
        HttpRequest request = HttpRequest.newBuilder(URI.create("http://localhost:8080/status"))
            .header("Accept", "application/json")
            .timeout(Duration.ofSeconds(2))
            .GET()
            .build();
        work += request.uri().getPort() + request.timeout().map(Duration::toMillisPart).orElse(0)
            + (client == null ? 0 : 1);

        ExecutorService pool = Executors.newFixedThreadPool(2);
        List<CompletableFuture<Integer>> tasks = new ArrayList<>();
        for (int i = 0; i < 8; ++i) {
            final int n = i;
            tasks.add(CompletableFuture.supplyAsync(() -> n * n, pool));
        }
        work += CompletableFuture.allOf(tasks.toArray(new CompletableFuture[0]))
            .thenApply(done -> tasks.stream().mapToInt(CompletableFuture::join).sum())
            .get();
        pool.shutdown();
        pool.awaitTermination(10, TimeUnit.SECONDS);

        ZonedDateTime now = ZonedDateTime.now(ZoneId.of("Europe/Paris"));
        String stamp = DateTimeFormatter.ofPattern("yyyy-MM-dd HH:mm:ss zzz", Locale.ENGLISH).format(now);
        work += stamp.length() + LocalDate.parse("2024-02-29").plusYears(1).getDayOfMonth();
        work += Timestamp.from(now.toInstant()).getNanos() >= 0 ? 1 : 0;

        Pattern entry = Pattern.compile("(?<key>[\\w.]+)\\s*=\\s*(?<value>.*)");
        Map<Boolean, List<String>> keys = Stream.of("a.b = 1", "c=2", "# comment", "d.e.f= 3")
            .map(entry::matcher)
            .filter(Matcher::matches)
            .map(m -> m.group("key"))
            .collect(Collectors.partitioningBy(key -> key.contains(".")));
        work += keys.get(true).size();

        Logger logger = Logger.getLogger("bench.startup");
        logger.setLevel(Level.INFO);
        logger.fine(() -> "configuration read: " + listeners.getLength() + " listeners");

        byte[] bytes = written.toString().getBytes(StandardCharsets.UTF_8);
        work += MessageDigest.getInstance("SHA-256").digest(bytes)[0];
        work += Base64.getEncoder().encodeToString(bytes).length();
        CRC32 crc = new CRC32();
        crc.update(bytes);
        work += (int) (crc.getValue() & 0xff);
        Deflater deflater = new Deflater();
        deflater.setInput(bytes);
        deflater.finish();
        work += deflater.deflate(new byte[bytes.length + 64]);
        deflater.end();
        work += new BigDecimal("1234.5678").setScale(2, RoundingMode.HALF_EVEN).intValue();
        work += String.format(Locale.ROOT, "%08.3f|%s", Math.PI, stamp).length();

        work += Collections.list(DriverManager.getDrivers()).size();
        return work;
    }
}
