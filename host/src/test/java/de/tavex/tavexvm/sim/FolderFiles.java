package de.tavex.tavexvm.sim;

import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.HexFormat;
import java.util.Map;
import java.util.TreeMap;
import java.util.stream.Stream;

/** The files a run left in a folder, for comparing two runs byte for byte. */
final class FolderFiles {
    private FolderFiles() {}

    /** Every file of the folder by its path relative to it, with its bytes. */
    static TreeMap<String, byte[]> read(Path dir) throws IOException {
        TreeMap<String, byte[]> all = new TreeMap<>();
        try (Stream<Path> s = Files.walk(dir)) {
            for (Path p : (Iterable<Path>) s::iterator)
                if (Files.isRegularFile(p)) all.put(dir.relativize(p).toString(), Files.readAllBytes(p));
        }
        return all;
    }

    /**
     * Everything under the folder, links not followed: each folder, each
     * link with its target and each file with its size and the SHA-256 of
     * its bytes, by path relative to it. Two trees compare with assertEquals,
     * which names what was added, removed or changed.
     */
    static TreeMap<String, String> tree(Path dir) throws IOException {
        TreeMap<String, String> all = new TreeMap<>();
        try (Stream<Path> s = Files.walk(dir)) {
            for (Path p : (Iterable<Path>) s::iterator) {
                String name = dir.relativize(p).toString();
                if (Files.isSymbolicLink(p)) all.put(name, "link to " + Files.readSymbolicLink(p));
                else if (Files.isDirectory(p)) all.put(name + "/", "folder");
                // A named pipe or a device is never read: a pipe would wait for its writer.
                else if (!Files.isRegularFile(p)) all.put(name, "a pipe or device");
                else all.put(name, Files.size(p) + " bytes, sha-256 " + sha256(p));
            }
        }
        return all;
    }

    /**
     * The digests of files already read, by path, with the file's identity
     * when it was read: its inode, size, modification and change times. A
     * write changes the change time, which no program can set back, so a file
     * whose identity is the same has the same bytes and is not read again (a
     * folder compared before and after each of many runs holds a sparse
     * gigabyte). A file changed less than a second before it was read is read
     * again the next time: the change time may not have moved on yet.
     */
    private record Read(Object identity, String digest) {}
    private static final Map<Path, Read> READ = new java.util.concurrent.ConcurrentHashMap<>();

    private static String sha256(Path file) throws IOException {
        Path key = file.toAbsolutePath();
        Object identity = identity(key);
        Read known = READ.get(key);
        if (identity != null && known != null && known.identity.equals(identity)) return known.digest;
        java.security.MessageDigest md;
        try {
            md = java.security.MessageDigest.getInstance("SHA-256");
        } catch (java.security.NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
        try (java.io.InputStream in = Files.newInputStream(file)) {
            byte[] buffer = new byte[1 << 16];
            for (int n; (n = in.read(buffer)) > 0;) md.update(buffer, 0, n);
        }
        String digest = HexFormat.of().formatHex(md.digest());
        if (identity != null && identity.equals(identity(key))
                && System.currentTimeMillis() - changed(key) > 1_000) READ.put(key, new Read(identity, digest));
        else READ.remove(key);
        return digest;
    }

    /** Inode, size, modification and change time of the file, or null where the system has no unix view. */
    private static Object identity(Path file) {
        try {
            Map<String, Object> a = Files.readAttributes(file, "unix:ino,size,lastModifiedTime,ctime",
                    java.nio.file.LinkOption.NOFOLLOW_LINKS);
            return java.util.List.of(a.get("ino"), a.get("size"), a.get("lastModifiedTime"), a.get("ctime"));
        } catch (IOException | UnsupportedOperationException | IllegalArgumentException e) {
            return null;
        }
    }

    private static long changed(Path file) throws IOException {
        return ((java.nio.file.attribute.FileTime) Files.getAttribute(file, "unix:ctime",
                java.nio.file.LinkOption.NOFOLLOW_LINKS)).toMillis();
    }

    /** As {@link #read}, each file's bytes in hexadecimal, so two folders compare with assertEquals. */
    static TreeMap<String, String> hex(Path dir) throws IOException {
        TreeMap<String, String> all = new TreeMap<>();
        for (Map.Entry<String, byte[]> e : read(dir).entrySet())
            all.put(e.getKey(), HexFormat.of().formatHex(e.getValue()));
        return all;
    }
}
