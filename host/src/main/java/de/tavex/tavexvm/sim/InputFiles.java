package de.tavex.tavexvm.sim;

import java.io.IOException;
import java.nio.ByteBuffer;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.NoSuchFileException;
import java.nio.file.Path;
import java.util.List;

/**
 * The files a person hands the host (a scenario, an installation, a bus
 * script, a configuration image), looked at before the run takes them: what
 * keeps one from being read is said in the person's words, the path as they
 * typed it.
 */
final class InputFiles {
    private InputFiles() {}

    /**
     * What keeps the path from being a file to read: no such file, a folder,
     * a link to nothing, something that is not a plain file; null when
     * nothing does.
     */
    static String notAFile(Path file) {
        if (Files.isSymbolicLink(file) && !Files.exists(file)) {
            String target;
            try {
                target = Files.readSymbolicLink(file).toString();
            } catch (IOException e) {
                target = "?";
            }
            return "a link to " + target + ", which does not exist";
        }
        if (!Files.exists(file)) return "no such file";
        if (Files.isDirectory(file)) return "a folder, not a file";
        if (!Files.isRegularFile(file)) return "not a plain file";
        if (!Files.isReadable(file)) return "cannot be read (access denied)";
        return null;
    }

    /**
     * The lines of a text file; "WHAT FILE: reason" as an
     * IllegalArgumentException when it is no file (see {@link #notAFile}),
     * cannot be read or is not text (bytes that are not UTF-8, or a zero
     * byte, which no text file holds). A byte-order mark at the start, which
     * some editors write, is no part of the first line.
     */
    static List<String> lines(String what, Path file) {
        String problem = notAFile(file);
        if (problem != null) throw new IllegalArgumentException(what + " " + file + ": " + problem);
        byte[] bytes;
        try {
            bytes = Files.readAllBytes(file);
        } catch (NoSuchFileException e) {
            throw new IllegalArgumentException(what + " " + file + ": no such file");
        } catch (IOException e) {
            throw new IllegalArgumentException(what + " " + file + " cannot be read: " + DayRun.describe(e));
        }
        int bad = firstNonText(bytes);
        if (bad >= 0)
            throw new IllegalArgumentException(what + " " + file + ": not a text file (byte " + bad
                    + " is no UTF-8 text)");
        return de.tavex.tavexvm.platform.Input.withoutByteOrderMark(new String(bytes, StandardCharsets.UTF_8)).lines().toList();
    }

    /**
     * A file or a folder the run reads or keeps: a file the run writes must
     * not be it (a folder: not inside it).
     */
    record Read(String what, Path path, boolean folder) {}

    /**
     * What the run would write over if it wrote the file: the first of the
     * read files it is, or the first read folder it lies in, compared by the
     * real path (links followed, also a link on the way to a file not yet
     * there); null when it is none of them.
     */
    static String readByTheRun(Path output, List<Read> read) {
        Path out = real(output);
        if (out == null) return null;
        for (Read r : read) {
            Path p = real(r.path());
            if (p == null) continue;
            if (r.folder() ? out.startsWith(p) && !out.equals(p) : out.equals(p))
                return (r.folder() ? "a file " + r.what() + " (" + r.path() + ")" : r.what())
                        + "; the run would write over it: give another file";
        }
        return null;
    }

    /** Whether the file is the place given or lies inside it (a folder), by the real paths. */
    static boolean isOrIsIn(Path file, Path place) {
        Path f = real(file), p = real(place);
        return f != null && p != null && f.startsWith(p);
    }

    /** The real path of a file that may not be there yet: its folder's real path and its name; null when neither is there. */
    private static Path real(Path file) {
        try {
            if (Files.exists(file)) return file.toRealPath();
            Path absolute = file.toAbsolutePath().normalize();
            Path parent = absolute.getParent();
            if (parent == null || !Files.isDirectory(parent)) return null;
            return parent.toRealPath().resolve(absolute.getFileName());
        } catch (IOException e) {
            return null;
        }
    }

    /** The offset of the first byte that is no text (a zero byte or no UTF-8), -1 when all are text. */
    static int firstNonText(byte[] bytes) {
        for (int i = 0; i < bytes.length; i++) if (bytes[i] == 0) return firstInvalid(bytes, i);
        return firstInvalid(bytes, bytes.length);
    }

    // The first offset before the limit where the bytes stop being UTF-8, else the limit (-1 when it is the end).
    private static int firstInvalid(byte[] bytes, int limit) {
        CharsetDecoder decoder = StandardCharsets.UTF_8.newDecoder()
                .onMalformedInput(CodingErrorAction.REPORT).onUnmappableCharacter(CodingErrorAction.REPORT);
        ByteBuffer in = ByteBuffer.wrap(bytes, 0, limit);
        java.nio.CharBuffer out = java.nio.CharBuffer.allocate(1024);
        for (;;) {
            var result = decoder.decode(in, out, true);
            if (result.isError()) return in.position();
            if (result.isUnderflow()) break;
            out.clear();
        }
        try {
            decoder.flush(out);
        } catch (IllegalStateException e) {
            return in.position();
        }
        return limit < bytes.length ? limit : -1;
    }
}
