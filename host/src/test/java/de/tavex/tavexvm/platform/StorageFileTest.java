package de.tavex.tavexvm.platform;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.Controller;
import de.tavex.tavexvm.HostConfig;

import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The storage areas' files without the library. */
class StorageFileTest {
    static Storage attached(Path data, int... sizes) {
        Storage s = new Storage(sizes);
        s.attach(new Controller(HostConfig.defaults().withDataDir(data)));
        return s;
    }

    @Test
    void aFileCutShortReadsErasedBeyondItsEndAndEveryWriteIsInTheFile(@TempDir Path data) throws Exception {
        Path folder = Files.createDirectories(data.resolve("storage"));
        // A crash left 10 bytes of area 0 and nothing of area 1.
        Files.write(folder.resolve("area0.bin"), new byte[] {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
        Storage s = attached(data, 64, 32);
        byte[] read = new byte[64];
        s.readStorage(0, 0, read, 0, 64);
        byte[] want = new byte[64];
        Arrays.fill(want, (byte) 0xFF);
        for (int i = 0; i < 10; i++) want[i] = (byte) (i + 1);
        assertArrayEquals(want, read);

        // The start made each file hold its area whole: what the crash left, then erased bytes.
        byte[] held = Files.readAllBytes(folder.resolve("area0.bin"));
        assertArrayEquals(want, held);

        // A write stands in the file when it returns, the bytes around it erased.
        s.writeStorage(1, 20, new byte[] {0x11, 0x22, 0x33}, 0, 3);
        byte[] file = Files.readAllBytes(folder.resolve("area1.bin"));
        assertEquals(32, file.length);
        for (int i = 0; i < 32; i++) if (i < 20 || i >= 23) assertEquals((byte) 0xFF, file[i], "byte " + i);
        assertArrayEquals(new byte[] {0x11, 0x22, 0x33}, Arrays.copyOfRange(file, 20, 23));
        // And a restart reads it back.
        byte[] again = new byte[32];
        attached(data, 64, 32).readStorage(1, 0, again, 0, 32);
        assertEquals(0x22, again[21]);
        assertEquals((byte) 0xFF, again[31]);
    }

    @Test
    void aDataFolderThatCannotHoldTheAreasIsNamedWithItsReason(@TempDir Path dir) throws Exception {
        assertNull(Storage.checkDataFolder(dir.resolve("new")));
        // The check makes nothing: the start does, once every check passed.
        assertFalse(Files.exists(dir.resolve("new")));
        Path file = Files.writeString(dir.resolve("file"), "x");
        assertEquals("Data folder " + file + " cannot be used: " + file + " is not a folder", Storage.checkDataFolder(file));
        Path blocked = Files.createDirectories(dir.resolve("blocked"));
        Files.writeString(blocked.resolve("storage"), "x");
        assertEquals("Data folder " + blocked + " cannot be used: " + blocked.resolve("storage") + " is not a folder",
                Storage.checkDataFolder(blocked));
        Path areaFolder = Files.createDirectories(dir.resolve("areas").resolve("storage").resolve("area0.bin"));
        assertEquals("Data folder " + dir.resolve("areas") + " cannot be used: " + areaFolder
                + " is not a readable and writable file", Storage.checkDataFolder(dir.resolve("areas")));
    }
}
