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

    /** As {@link #read}, each file's bytes in hexadecimal, so two folders compare with assertEquals. */
    static TreeMap<String, String> hex(Path dir) throws IOException {
        TreeMap<String, String> all = new TreeMap<>();
        for (Map.Entry<String, byte[]> e : read(dir).entrySet())
            all.put(e.getKey(), HexFormat.of().formatHex(e.getValue()));
        return all;
    }
}
