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
     * byte, which no text file holds).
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
        return new String(bytes, StandardCharsets.UTF_8).lines().toList();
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
