package de.tavex.tavexvm.platform;

import de.tavex.tavexvm.Controller;

import java.io.IOException;
import java.io.UncheckedIOException;
import java.nio.ByteBuffer;
import java.nio.channels.FileChannel;
import java.nio.file.DirectoryStream;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.NoSuchFileException;
import java.nio.file.OpenOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;
import java.util.ArrayList;
import java.util.Comparator;
import java.util.HashMap;
import java.util.HashSet;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import java.util.Set;
import java.util.stream.Stream;

/**
 * The SD card, kept as the folder "sdcard" under the controller's data folder
 * (or the folder the system property tavex.sdcard names). A test (or the
 * simulator) can take the card out, put it back and switch its write
 * protection. Paths are the firmware's ("0:/TAVEX/LOG/A.TXT"): a drive
 * prefix and leading slashes are dropped, and no path leaves the card's folder.
 * As on the card's FAT file system, names are found whatever their case: a
 * file put into the folder as "tavex/kqset001.set" is the firmware's
 * "TAVEX/KQSET001.SET"; a new file or folder takes the case the firmware gives.
 *
 * Open modes, by bit: 1 read, 2 write, 4 the file must exist (written at its
 * end when opened for writing only), 8 create or empty it, 32 create it when
 * missing. The firmware uses 5 (read an existing file), 6 (append to an
 * existing file), 10 (create for writing) and 34 (write whether or not it
 * exists, from the start).
 *
 * Every failure is a {@link DeviceException}: the firmware gets the failure
 * code of the operation and reports it as a failed card operation (after
 * mode 6: the file does not exist yet); nothing is printed. A file open for
 * writing is one piece of the platform's {@link EndGate} from its open to its
 * close: the host's quit lets the firmware finish it (a day-log line whole).
 */
public class File implements PlatformComponent {
    public static final int STATE_PRESENT = 1;
    public static final int STATE_WRITE_PROTECTED = 2;

    private final int a;
    private final int b;
    private Path root;
    private boolean present = true;
    private boolean writeProtected;
    private boolean mounted;
    private long capacityKiB = -1;
    private int nextHandle = 1;
    private final Map<Integer, FileChannel> files = new HashMap<>();
    // The files open for writing: each passes the end gate from its open to
    // its close, so that the host's quit lets a line under way finish.
    private final Set<Integer> writing = new HashSet<>();
    private EndGate gate = new EndGate();
    private final Map<Integer, Iterator<String>> folders = new HashMap<>();
    // The reason the last write to the card's folder failed; null once a write went through.
    private String writeFailure;
    // Whether a sync waits until the file's bytes are on the disk (real time
    // only: virtual time waits for no disk, see Storage).
    private boolean durable = true;

    public File(int a, int b) {
        this.a = a;
        this.b = b;
    }

    @Override
    public synchronized void attach(Controller controller) {
        String property = System.getProperty("tavex.sdcard");
        Path folder = property != null && !property.isEmpty()
                ? Path.of(property) : controller.getConfig().dataDir().resolve("sdcard");
        root = folder.toAbsolutePath().normalize();
        durable = !controller.getConfig().virtualTime();
        gate = controller.getPlatform().getEndGate();
    }

    // ---- What a user (or a test) does with the card ----

    /** The card's folder. */
    public synchronized Path getRoot() { return root; }

    /** Puts the card in or takes it out; taking it out closes everything open on it. */
    public synchronized void setPresent(boolean present) {
        this.present = present;
        if (!present) unmount();
    }

    public synchronized void setWriteProtected(boolean on) { writeProtected = on; }

    /** Limits the card's size in KiB (-1: the free space of the disk under the folder). */
    public synchronized void setCapacityKiB(long kib) { capacityKiB = kib; }

    public synchronized boolean isMounted() { return mounted; }

    /**
     * What keeps the card's folder from being used: a link to nothing, a file
     * in place of it or of a folder above it, a folder that cannot be
     * written; null when nothing does.
     */
    public synchronized String getProblem() {
        if (root == null) return null;
        for (Path p = root; p != null; p = p.getParent()) {
            if (Files.isSymbolicLink(p) && !Files.exists(p)) return Storage.linkToNothing(p);
            if (Files.exists(p) && !Files.isDirectory(p)) return p + " is a file, not a folder";
            // The nearest folder there is holds the card's files (or the folders still to make).
            if (Files.isDirectory(p)) return Files.isWritable(p) && Files.isExecutable(p) ? null : p + " cannot be written";
        }
        return null;
    }

    /** Why the last write to the card failed (the disk refused it), null when the last write went through. */
    public synchronized String getWriteFailure() { return writeFailure; }

    // A write the disk under the card's folder refused: kept for the screen, then the firmware's failure.
    private DeviceException failedWrite(IOException e) {
        writeFailure = e instanceof java.nio.file.FileSystemException f && f.getReason() != null ? f.getReason()
                : e.getMessage() != null ? e.getMessage() : e.getClass().getSimpleName();
        return new DeviceException(e);
    }

    // ---- The firmware's operations ----

    public synchronized int getState() {
        return (present ? STATE_PRESENT : 0) | (writeProtected ? STATE_WRITE_PROTECTED : 0);
    }

    public synchronized void mount() {
        if (!present) throw new DeviceException("no card");
        try {
            Files.createDirectories(root());
        } catch (IOException e) {
            throw failedWrite(e);
        }
        mounted = true;
    }

    public synchronized void unmount() {
        mounted = false;
        for (FileChannel c : files.values()) {
            try {
                c.close();
            } catch (IOException ignored) {
                // the card is gone either way
            }
        }
        files.clear();
        folders.clear();
        for (int i = writing.size(); i > 0; i--) gate.leave();
        writing.clear();
    }

    public int open(String path, int mode) {
        boolean write = (mode & 2) != 0;
        // Outside the card's lock: a file that waits for the process's end holds nobody up.
        if (write) gate.enter();
        try {
            return openFile(path, mode);
        } catch (RuntimeException e) {
            if (write) gate.leave();
            throw e;
        }
    }

    private synchronized int openFile(String path, int mode) {
        boolean read = (mode & 1) != 0;
        boolean write = (mode & 2) != 0;
        if (!read && !write) throw new DeviceException("open mode " + mode + " neither reads nor writes");
        Path p = resolve(path, write);
        Set<OpenOption> options = new HashSet<>();
        if (read) options.add(StandardOpenOption.READ);
        if (write) options.add(StandardOpenOption.WRITE);
        if ((mode & 8) != 0) {
            options.add(StandardOpenOption.CREATE);
            options.add(StandardOpenOption.TRUNCATE_EXISTING);
        } else if ((mode & 32) != 0) {
            options.add(StandardOpenOption.CREATE);
        }
        try {
            if (Files.isDirectory(p)) throw new IOException(path + " is a folder");
            FileChannel c = FileChannel.open(p, options);
            if (write && !read && (mode & 4) != 0) c.position(c.size());
            int handle = nextHandle++;
            files.put(handle, c);
            if (write) writing.add(handle);
            return handle;
        } catch (NoSuchFileException e) {
            throw new DeviceException("no such file: " + path, e);
        } catch (IOException e) {
            throw write ? failedWrite(e) : new DeviceException(e);
        }
    }

    public synchronized void close(int handle) {
        FileChannel c = files.remove(handle);
        if (c == null) throw new DeviceException("no open file " + handle);
        if (writing.remove(handle)) gate.leave();
        try {
            c.close();
        } catch (IOException e) {
            throw new DeviceException(e);
        }
    }

    public synchronized int seek(int handle, int offset, int whence) {
        FileChannel c = channel(handle);
        try {
            long base = switch (whence) {
                case 0 -> 0;
                case 1 -> c.position();
                case 2 -> c.size();
                default -> throw new DeviceException("whence " + whence);
            };
            long position = base + offset;
            if (position < 0 || position > Integer.MAX_VALUE) throw new DeviceException("seek to " + position);
            c.position(position);
            return (int) position;
        } catch (IOException e) {
            throw new DeviceException(e);
        }
    }

    public synchronized int read(int handle, byte[] data, int offset, int length) {
        FileChannel c = channel(handle);
        try {
            int n = c.read(ByteBuffer.wrap(data, offset, length));
            return Math.max(n, 0);
        } catch (IOException e) {
            throw new DeviceException(e);
        }
    }

    public synchronized int write(int handle, byte[] data, int offset, int length) {
        FileChannel c = channel(handle);
        writable();
        try {
            if (capacityKiB >= 0 && usedBytes() + length > capacityKiB * 1024)
                throw new DeviceException("card full");
            ByteBuffer buffer = ByteBuffer.wrap(data, offset, length);
            int n = 0;
            while (buffer.hasRemaining()) n += c.write(buffer);
            if (n > 0) writeFailure = null;
            return n;
        } catch (IOException e) {
            throw failedWrite(e);
        }
    }

    public synchronized void sync(int handle) {
        try {
            FileChannel c = channel(handle);
            if (durable) c.force(true);
        } catch (IOException e) {
            throw failedWrite(e);
        }
    }

    public synchronized void truncate(int handle) {
        FileChannel c = channel(handle);
        writable();
        try {
            c.truncate(c.position());
        } catch (IOException e) {
            throw failedWrite(e);
        }
    }

    public synchronized void unlink(String path) {
        Path p = resolve(path, true);
        if (p.equals(root())) throw new DeviceException("the card's root cannot be removed");
        try {
            Files.delete(p);
        } catch (IOException e) {
            throw new DeviceException(e);
        }
    }

    public synchronized void mkDir(String path) {
        Path p = resolve(path, true);
        try {
            Files.createDirectory(p);
        } catch (java.nio.file.FileAlreadyExistsException e) {
            throw new DeviceException(e);
        } catch (IOException e) {
            throw failedWrite(e);
        }
    }

    public synchronized int openDir(String path) {
        Path p = resolve(path, false);
        if (!Files.isDirectory(p)) throw new DeviceException("no such folder: " + path);
        List<String> names = new ArrayList<>();
        try (DirectoryStream<Path> entries = Files.newDirectoryStream(p)) {
            for (Path e : entries) names.add(e.getFileName().toString());
        } catch (IOException e) {
            throw new DeviceException(e);
        }
        names.sort(null);
        int handle = nextHandle++;
        folders.put(handle, names.iterator());
        return handle;
    }

    public synchronized void closeDir(int handle) {
        if (folders.remove(handle) == null) throw new DeviceException("no open folder " + handle);
    }

    /** The next entry's bare name, or null at the end of the folder. */
    public synchronized String readDir(int handle) {
        Iterator<String> it = folders.get(handle);
        if (it == null) throw new DeviceException("no open folder " + handle);
        return it.hasNext() ? it.next() : null;
    }

    /** Empties the card. */
    public synchronized void mkFs() {
        if (!present) throw new DeviceException("no card");
        writable();
        unmount();
        try (Stream<Path> all = Files.walk(root())) {
            for (Path p : all.sorted(Comparator.reverseOrder()).toList())
                if (!p.equals(root())) Files.delete(p);
        } catch (NoSuchFileException e) {
            // nothing on the card yet
        } catch (IOException e) {
            throw new DeviceException(e);
        }
    }

    /** Free space in units of 1,024 bytes. */
    public synchronized int getFree() {
        usable();
        try {
            long kib = capacityKiB >= 0 ? capacityKiB - usedBytes() / 1024
                    : fileStore(root()).getUsableSpace() / 1024;
            return (int) Math.max(0, Math.min(kib, Integer.MAX_VALUE));
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
    }

    // The file store of the card's folder, looked up once per folder: the
    // look-up reads the system's mount table, and the firmware asks every second.
    private java.nio.file.FileStore store;
    private Path storeOf;

    private java.nio.file.FileStore fileStore(Path folder) throws IOException {
        if (store == null || !folder.equals(storeOf)) {
            store = Files.getFileStore(folder);
            storeOf = folder;
        }
        return store;
    }

    public int getA() { return a; }
    public int getB() { return b; }

    // ---- Inside ----

    private Path root() {
        if (root == null) throw new DeviceException("the card has no folder");
        return root;
    }

    private void usable() {
        if (!present) throw new DeviceException("no card");
        if (!mounted) throw new DeviceException("card not mounted");
    }

    private void writable() {
        if (writeProtected) throw new DeviceException("card write-protected");
    }

    private FileChannel channel(int handle) {
        usable();
        FileChannel c = files.get(handle);
        if (c == null) throw new DeviceException("no open file " + handle);
        return c;
    }

    /** The path on the card as a path in its folder; never outside it. */
    private Path resolve(String path, boolean writing) {
        usable();
        if (writing) writable();
        if (path == null) throw new DeviceException("no path");
        String p = path.replace('\\', '/');
        if (p.length() >= 2 && p.charAt(1) == ':') p = p.substring(2);
        Path result = root();
        for (String part : p.split("/")) {
            if (part.isEmpty()) continue;
            if (part.equals(".") || part.equals("..")) throw new DeviceException("bad path: " + path);
            result = entry(result, part);
        }
        if (!result.normalize().startsWith(root())) throw new DeviceException("bad path: " + path);
        return result;
    }

    /** The entry of the folder with the name, found whatever its case; the name itself when there is none. */
    private static Path entry(Path folder, String name) {
        Path exact = folder.resolve(name);
        if (Files.exists(exact, LinkOption.NOFOLLOW_LINKS) || !Files.isDirectory(folder)) return exact;
        try (DirectoryStream<Path> entries = Files.newDirectoryStream(folder)) {
            for (Path e : entries)
                if (e.getFileName().toString().equalsIgnoreCase(name)) return e;
        } catch (IOException e) {
            // not listable: the name as given
        }
        return exact;
    }

    private long usedBytes() throws IOException {
        if (!Files.exists(root())) return 0;
        try (Stream<Path> all = Files.walk(root())) {
            long sum = 0;
            for (Path p : all.toList()) if (Files.isRegularFile(p)) sum += Files.size(p);
            return sum;
        }
    }
}
