package de.tavex.tavexvm.sim;

import java.io.IOException;
import java.io.OutputStream;
import java.nio.file.FileSystemException;
import java.nio.file.Files;
import java.nio.file.LinkOption;
import java.nio.file.Path;
import java.nio.file.StandardOpenOption;

/**
 * The files a run writes. An output a person names (--png, --bus-monitor)
 * is written as a shell's redirection writes it: through a link into the
 * file it names, into a named pipe or a device as it is, a plain file
 * emptied first; what stands at the path is never deleted or replaced by
 * another file. The files a run keeps as its own (a day run's trace, chart
 * and summary) are replaced: whatever another hand put in their place (a
 * link to someone's file) goes, never what it points to. A failed write
 * names the file: its message is "FILE: reason".
 */
final class OutputFile {
    private OutputFile() {}

    /**
     * Why a typed name cannot be a file to write, as a shell finds it: a name
     * that ends in / is a folder's ("Is a directory"); null when it can be.
     */
    static String notAFileName(String typed) {
        return typed.endsWith("/") ? "a folder's name (it ends in /), not a file's" : null;
    }

    /** Opens the named output as a shell's "> FILE" does: made when missing, emptied when a plain file. */
    static OutputStream open(Path file) throws IOException {
        try {
            return named(file, Files.newOutputStream(file, StandardOpenOption.CREATE, StandardOpenOption.WRITE,
                    StandardOpenOption.TRUNCATE_EXISTING));
        } catch (IOException e) {
            throw failed(file, e);
        }
    }

    /** Writes the bytes into the named output as {@link #open} opens it. */
    static void write(Path file, byte[] bytes) throws IOException {
        try (OutputStream out = open(file)) {
            out.write(bytes);
        }
    }

    /** Writes the bytes into a new file that is not there yet; a file (or link) in its place is an error. */
    static void writeNew(Path file, byte[] bytes) throws IOException {
        try (OutputStream out = named(file, Files.newOutputStream(file, StandardOpenOption.CREATE_NEW,
                StandardOpenOption.WRITE))) {
            out.write(bytes);
        } catch (IOException e) {
            throw failed(file, e);
        }
    }

    /**
     * Opens one of the run's own files afresh: what stands at the path (the
     * file of an earlier run, or a link, a pipe put in its place) is removed,
     * a link never followed, and a new file is made. A folder there stays and
     * is an error.
     */
    static OutputStream replace(Path file) throws IOException {
        try {
            if (!Files.isDirectory(file, LinkOption.NOFOLLOW_LINKS)) Files.deleteIfExists(file);
            return named(file, Files.newOutputStream(file, StandardOpenOption.CREATE_NEW, StandardOpenOption.WRITE));
        } catch (IOException e) {
            throw failed(file, e);
        }
    }

    /** Writes the bytes into one of the run's own files, replaced as {@link #replace} does. */
    static void replace(Path file, byte[] bytes) throws IOException {
        try (OutputStream out = replace(file)) {
            out.write(bytes);
        }
    }

    /**
     * Opens one of the run's own files to go on writing at its end, never
     * through a link: a run carries on with what it wrote itself.
     */
    static OutputStream append(Path file) throws IOException {
        try {
            return named(file, Files.newOutputStream(file, StandardOpenOption.APPEND, LinkOption.NOFOLLOW_LINKS));
        } catch (IOException e) {
            throw failed(file, e);
        }
    }

    /** The failure as "FILE: reason": a file system's own, or the reason with the file named. */
    static IOException failed(Path file, IOException e) {
        if (e instanceof FileSystemException f && f.getFile() != null) {
            // A link in the way of NOFOLLOW_LINKS says only "Too many levels of symbolic links".
            if (Files.isSymbolicLink(file) && "Too many levels of symbolic links".equals(f.getReason()))
                return new FileSystemException(file.toString(), null, "a link, not the run's own file");
            return e;
        }
        String reason = e.getMessage() != null ? e.getMessage() : e.getClass().getSimpleName();
        FileSystemException named = new FileSystemException(file.toString(), null, reason);
        named.initCause(e);
        return named;
    }

    /** The stream with every failure of its writes naming the file. */
    private static OutputStream named(Path file, OutputStream out) {
        return new OutputStream() {
            @Override
            public void write(int b) throws IOException {
                try {
                    out.write(b);
                } catch (IOException e) {
                    throw failed(file, e);
                }
            }

            @Override
            public void write(byte[] b, int off, int len) throws IOException {
                try {
                    out.write(b, off, len);
                } catch (IOException e) {
                    throw failed(file, e);
                }
            }

            @Override
            public void flush() throws IOException {
                try {
                    out.flush();
                } catch (IOException e) {
                    throw failed(file, e);
                }
            }

            @Override
            public void close() throws IOException {
                try {
                    out.close();
                } catch (IOException e) {
                    throw failed(file, e);
                }
            }
        };
    }

    /**
     * An output written line by line while the run goes on (the bus
     * monitor): the first failed write is kept, the lines after it are
     * dropped, and the run asks {@link #failure} to end itself with one line.
     */
    static final class Lines extends OutputStream {
        private final Path file;
        private final OutputStream out;
        private volatile IOException failure;

        Lines(Path file, OutputStream out) {
            this.file = file;
            this.out = out;
        }

        @Override
        public synchronized void write(int b) {
            write(new byte[] {(byte) b}, 0, 1);
        }

        @Override
        public synchronized void write(byte[] b, int off, int len) {
            if (failure != null) return;
            try {
                out.write(b, off, len);
            } catch (IOException e) {
                failure = failed(file, e);
            }
        }

        @Override
        public synchronized void flush() {
            if (failure != null) return;
            try {
                out.flush();
            } catch (IOException e) {
                failure = failed(file, e);
            }
        }

        @Override
        public synchronized void close() {
            try {
                out.close();
            } catch (IOException e) {
                if (failure == null) failure = failed(file, e);
            }
        }

        /** The first failed write, or null while every write went through. */
        IOException failure() {
            return failure;
        }
    }
}
