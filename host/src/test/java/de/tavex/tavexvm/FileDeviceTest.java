package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.File;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The SD card as a folder, driven through the firmware's file bindings. */
class FileDeviceTest {
    static final byte GUARD = (byte) 0xAA;

    static int open(String path, int mode) {
        int[] h = new int[1];
        int r = DeviceProbe.fileOpen(path, mode, h);
        return r < 0 ? r : h[0];
    }

    static int write(int handle, String text) {
        int[] n = new int[1];
        assertEquals(0, DeviceProbe.fileWrite(handle, text.getBytes(StandardCharsets.UTF_8), n));
        return n[0];
    }

    static String readAll(int handle) {
        StringBuilder sb = new StringBuilder();
        byte[] buffer = new byte[40];
        int[] n = new int[1];
        do {
            assertEquals(0, DeviceProbe.fileRead(handle, 32, buffer, n));
            sb.append(new String(buffer, 0, Math.max(n[0], 0), StandardCharsets.UTF_8));
            assertEquals(GUARD, buffer[Math.max(n[0], 0)]);
        } while (n[0] > 0);
        return sb.toString();
    }

    static String readDir(int handle, int size) {
        byte[] buffer = new byte[64];
        assertEquals(0, DeviceProbe.fileReadDir(handle, size, buffer));
        int end = 0;
        while (buffer[end] != 0) end++;
        assertTrue(end < size);
        assertEquals(GUARD, buffer[size]);  // nothing past the caller's buffer
        return new String(buffer, 0, end, StandardCharsets.UTF_8);
    }

    public static final class CardScenario {
        public static void main(String[] args) throws Exception {
            Controller c = DeviceBindingsTest.start(Path.of(args[0]));
            File card = c.getComponent(File.class);
            Path root = card.getRoot();
            int[] v = new int[1];
            assertEquals(0, DeviceProbe.fileGetState(v));
            assertEquals(1, v[0]);
            card.setWriteProtected(true);
            DeviceProbe.fileGetState(v);
            assertEquals(3, v[0]);
            card.setWriteProtected(false);
            assertEquals(0, DeviceProbe.fileMount());

            // A folder is tested with openDir and made when missing.
            assertEquals(-1024, DeviceProbe.fileOpenDir("0:/TAVEX", v));
            assertEquals(0, DeviceProbe.fileMkDir("0:/TAVEX"));
            assertTrue(Files.isDirectory(root.resolve("TAVEX")));

            // Mode 6 needs the file; the worker then creates it with mode 10 and writes the header.
            assertEquals(-1024, open("0:/TAVEX/LOG.TXT", 6));
            int h = open("0:/TAVEX/LOG.TXT", 10);
            assertTrue(h >= 0);
            assertEquals(5, write(h, "HEAD\n"));
            assertEquals(0, DeviceProbe.fileClose(h));
            h = open("0:/TAVEX/LOG.TXT", 6);
            assertEquals(3, write(h, "L1\n"));
            assertEquals(0, DeviceProbe.fileSync(h));
            DeviceProbe.fileClose(h);
            h = open("0:/TAVEX/LOG.TXT", 5);
            assertEquals("HEAD\nL1\n", readAll(h));
            DeviceProbe.fileClose(h);

            // Mode 34 writes from the start; seek to 0 and truncate cut the old rest.
            h = open("0:/TAVEX/LOG.TXT", 34);
            assertEquals(0, DeviceProbe.fileSeek(h, 0, 0, v));
            assertEquals(0, v[0]);
            write(h, "NEW");
            assertEquals(0, DeviceProbe.fileTruncate(h));
            DeviceProbe.fileClose(h);
            assertEquals("NEW", Files.readString(root.resolve("TAVEX/LOG.TXT")));
            h = open("0:/TAVEX/KQSET001.SET", 34);
            assertTrue(h >= 0);
            DeviceProbe.fileClose(h);
            assertEquals(0, DeviceProbe.fileOpen("0:/TAVEX/LOG.TXT", 5, null));  // no handle wanted
            assertEquals(-1024, open("0:/TAVEX/MISSING.TXT", 5));

            // Listing: bare names in order, cut to the caller's buffer, then an empty name.
            Files.writeString(root.resolve("TAVEX/ABCDEFGHIJKLMNOPQRST"), "x");
            assertEquals(0, DeviceProbe.fileOpenDir("0:/TAVEX", v));
            int dir = v[0];
            assertEquals("ABCDEFGHIJKL", readDir(dir, 13));
            assertEquals("KQSE", readDir(dir, 5));
            assertEquals("", readDir(dir, 1));
            assertEquals("", readDir(dir, 13));
            assertEquals(-1020, DeviceProbe.fileReadDir(dir, 0, new byte[4]));
            assertEquals(0, DeviceProbe.fileCloseDir(dir));
            assertEquals(0, DeviceProbe.fileUnlink("0:/TAVEX/ABCDEFGHIJKLMNOPQRST"));
            assertFalse(Files.exists(root.resolve("TAVEX/ABCDEFGHIJKLMNOPQRST")));

            // Free space in KiB.
            card.setCapacityKiB(4096);
            assertEquals(0, DeviceProbe.fileGetFree(v));
            assertTrue(v[0] > 4090 && v[0] <= 4096, "free " + v[0]);

            // No path leaves the card's folder.
            assertEquals(-1024, open("0:/../outside.txt", 10));
            assertFalse(Files.exists(root.getParent().resolve("outside.txt")));

            // Write protection and a card taken out.
            card.setWriteProtected(true);
            assertEquals(-1024, open("0:/TAVEX/B.TXT", 10));
            assertEquals(-1024, DeviceProbe.fileMkDir("0:/OTHER"));
            h = open("0:/TAVEX/LOG.TXT", 5);
            assertEquals("NEW", readAll(h));
            card.setWriteProtected(false);
            assertEquals(0, DeviceProbe.fileUnmount());
            assertTrue(card.isMounted());  // the worker's unmount never reaches the host
            card.setPresent(false);
            DeviceProbe.fileGetState(v);
            assertEquals(0, v[0]);
            assertEquals(-1024, DeviceProbe.fileRead(h, 4, new byte[8], v));
            assertEquals(-1024, DeviceProbe.fileMount());
            card.setPresent(true);
            assertEquals(0, DeviceProbe.fileMount());
            assertEquals("NEW", Files.readString(root.resolve("TAVEX/LOG.TXT")));
            System.out.println("DONE");
        }
    }

    @Test
    void theWorkersModesAgainstTheFolderBackedCard(@TempDir Path data) throws Exception {
        ChildJvm.Result r = DeviceJvm.run(CardScenario.class, data.toString()).assertClean();
        assertTrue(r.out().contains("DONE"), r.out());
    }

    /** A host whose read claims more bytes than asked and whose names are long. */
    static final String LYING_FILE = """
            package de.tavex.tavexvm.platform;
            public class File implements PlatformComponent {
                public File(int a, int b) {}
                public int getState() { return 1; }
                public void mount() {}
                public void unmount() {}
                public int open(String path, int mode) { return 1; }
                public void close(int handle) {}
                public int seek(int handle, int offset, int whence) { return 0; }
                public int read(int handle, byte[] data, int offset, int length) {
                    java.util.Arrays.fill(data, (byte) 0x55);
                    return length + 100;
                }
                public int write(int handle, byte[] data, int offset, int length) { return length; }
                public void sync(int handle) {}
                public void truncate(int handle) {}
                public void unlink(String path) {}
                public void mkDir(String path) {}
                public int openDir(String path) { return 1; }
                public void closeDir(int handle) {}
                public String readDir(int handle) { return "N".repeat(40); }
                public void mkFs() {}
                public int getFree() { return 7; }
            }
            """;

    public static final class LyingHostScenario {
        public static void main(String[] args) {
            DeviceBindingsTest.start(Path.of(args[0]));
            byte[] buffer = new byte[32];
            int[] n = new int[1];
            assertEquals(0, DeviceProbe.fileRead(1, 16, buffer, n));
            assertEquals(16, n[0]);
            byte[] expected = new byte[32];
            Arrays.fill(expected, 0, 16, (byte) 0x55);
            Arrays.fill(expected, 16, 32, GUARD);
            assertArrayEquals(expected, buffer);
            assertEquals("NNNNNNNNNNNN", readDir(1, 13));
            System.out.println("DONE");
        }
    }

    @Test
    void readsNeverCopyMoreThanTheCallersBufferHolds(@TempDir Path dir) throws Exception {
        String cp = DeviceJvm.classPathWithReplacement(dir, "de.tavex.tavexvm.platform.File", LYING_FILE);
        ChildJvm.Result r = DeviceJvm.run(cp, LyingHostScenario.class, dir.toString()).assertClean();
        assertTrue(r.out().contains("DONE"), r.out());
    }
}
