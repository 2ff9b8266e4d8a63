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
                else all.put(name, Files.size(p) + " bytes, sha-256 " + sha256(p));
            }
        }
        return all;
    }

    private static String sha256(Path file) throws IOException {
        try {
            return HexFormat.of().formatHex(java.security.MessageDigest.getInstance("SHA-256").digest(Files.readAllBytes(file)));
        } catch (java.security.NoSuchAlgorithmException e) {
            throw new IllegalStateException(e);
        }
    }

    /** As {@link #read}, each file's bytes in hexadecimal, so two folders compare with assertEquals. */
    static TreeMap<String, String> hex(Path dir) throws IOException {
        TreeMap<String, String> all = new TreeMap<>();
        for (Map.Entry<String, byte[]> e : read(dir).entrySet())
            all.put(e.getKey(), HexFormat.of().formatHex(e.getValue()));
        return all;
    }
}
