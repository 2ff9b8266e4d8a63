package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.File;
import de.tavex.tavexvm.platform.Rtc;
import de.tavex.tavexvm.platform.Storage;

import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A device that fails the way hardware fails (a folder where a file is
 * expected, a file that vanished, a full disk, a storage area or a clock that
 * does not answer) gives the firmware the operation's failure code, and the
 * host prints no exception for it.
 */
class DeviceFailuresTest {
    static final Path FULL_DISK = Path.of("/dev/full");

    static int open(String path, int mode) {
        int[] h = new int[1];
        int r = DeviceProbe.fileOpen(path, mode, h);
        return r < 0 ? r : h[0];
    }

    /** Each device class's failures through the firmware's bindings, one line each. */
    public static final class BindingsScenario {
        public static void main(String[] args) throws Exception {
            Path data = Path.of(args[0]);
            Controller c = DeviceBindingsTest.start(data);

            // A disk that fails under the storage areas once the controller runs
            // (a disk without the room is found at the start, see SimulatorInputTest).
            Storage storage = c.getComponent(Storage.class);
            storage.setFault(true);
            System.out.println("STORAGE write " + DeviceProbe.storageWrite(1, 0, new byte[512]));
            System.out.println("STORAGE fault " + DeviceProbe.storageRead(0, 0, 16, new byte[16]));
            storage.setFault(false);
            System.out.println("STORAGE again " + DeviceProbe.storageRead(0, 0, 16, new byte[16]));

            File card = c.getComponent(File.class);
            Path root = card.getRoot();
            DeviceProbe.fileMount();
            DeviceProbe.fileMkDir("0:/TAVEX");
            Files.createDirectory(root.resolve("TAVEX/KQSET005.SET"));
            System.out.println("FILE folder " + open("0:/TAVEX/KQSET005.SET", 5) + " " + open("0:/TAVEX/KQSET005.SET", 34));
            Files.writeString(root.resolve("TAVEX/GONE.TXT"), "x");
            Files.delete(root.resolve("TAVEX/GONE.TXT"));
            System.out.println("FILE vanished " + open("0:/TAVEX/GONE.TXT", 5) + " " + DeviceProbe.fileUnlink("0:/TAVEX/GONE.TXT"));
            Files.createSymbolicLink(root.resolve("TAVEX/FULL.TXT"), FULL_DISK);
            int h = open("0:/TAVEX/FULL.TXT", 34);
            int[] n = new int[1];
            System.out.println("FILE full " + (h >= 0) + " "
                    + DeviceProbe.fileWrite(h, "settings".getBytes(StandardCharsets.US_ASCII), n));
            DeviceProbe.fileClose(h);

            Rtc rtc = c.getComponent(Rtc.class);
            rtc.setFailing(true);
            System.out.println("RTC " + DeviceProbe.rtcGet(new int[1]));
            System.exit(0);
        }
    }

    @Test
    void everyDeviceClassTurnsItsFailuresIntoTheFailureCodeWithoutExceptionOutput(@TempDir Path dir) throws Exception {
        ChildJvm.Result r = DeviceJvm.run(BindingsScenario.class, dir.toString()).assertClean();
        ExportScenarios.assertPrinted(r.out(),
                "STORAGE write -1024",
                "STORAGE fault -1024",
                "STORAGE again 0",
                "FILE folder -1024 -1024",
                "FILE vanished -1024 -1024",
                "FILE full true -1024",
                "RTC -1024");
        assertFalse(r.err().contains("Exception"), r.err());
        assertFalse(r.out().contains("Exception"), r.out());
    }

    /** A folder named like a settings file is chosen and loaded, as from the menu. */
    public static final class FolderLoadScenario {
        public static void main(String[] args) throws Exception {
            RunningController r = SdCardTest.start(Path.of(args[0]), SdCardTest.clock(2026, 1, 20, 10, 0));
            Controller c = r.controller;
            Path folder = c.getComponent(File.class).getRoot().resolve("TAVEX");
            Files.createDirectories(folder.resolve("KQSET005.SET"));
            SdCardTest.set(c, SdCardTest.LANGUAGE, 4);
            SdCardTest.setText(c, SdCardTest.FILE_NAME_SELECTED, "KQSET005.SET");
            SdCardTest.set(c, SdCardTest.LOAD_REQUEST, 1);
            r.runFor(3_000_000L);
            System.out.println("LOAD " + SdCardTest.get(c, SdCardTest.MODAL_PHASE) + " "
                    + SdCardTest.get(c, SdCardTest.MODAL_RESULT) + " LANGUAGE " + SdCardTest.get(c, SdCardTest.LANGUAGE));
            System.exit(0);
        }
    }

    @Test
    void aFolderNamedLikeASettingsFileFailsTheLoadWithItsCodeAndNoExceptionOutput(@TempDir Path dir) throws Exception {
        ChildJvm.Result r = DeviceJvm.run(FolderLoadScenario.class, dir.toString()).assertClean();
        // Failed (phase 2) with the storage failure code; the settings stay.
        ExportScenarios.assertPrinted(r.out(), "LOAD 2 -1024 LANGUAGE 4");
        assertFalse(r.err().contains("Exception"), r.err());
        assertTrue(Files.isDirectory(dir.resolve("sdcard/TAVEX/KQSET005.SET")));
    }
}
