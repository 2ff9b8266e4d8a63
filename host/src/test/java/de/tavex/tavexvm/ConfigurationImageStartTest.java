package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Platform;

import java.io.ByteArrayOutputStream;
import java.nio.ByteBuffer;
import java.nio.ByteOrder;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.Arrays;
import java.util.zip.CRC32;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * A configuration image handed over as a file before the start: on a first
 * start (nothing stored yet) the factory reset applies its default presets,
 * which the value exports then read.
 */
class ConfigurationImageStartTest {
    static final int LANGUAGE = 54;
    static final int SCHEMA = 86;

    static byte[] record(int type, int subtype, int priority, byte[] payload) {
        ByteBuffer b = ByteBuffer.allocate(28 + payload.length).order(ByteOrder.LITTLE_ENDIAN);
        CRC32 crc = new CRC32();
        crc.update(payload);
        b.putInt(0xCAFEFACE).putInt(28 + payload.length).putShort((short) type).putShort((short) subtype)
                .put((byte) priority).put(new byte[3]).putInt(payload.length).putInt((int) crc.getValue());
        CRC32 header = new CRC32();
        header.update(b.array(), 0, 24);
        b.putInt((int) header.getValue()).put(payload);
        return b.array();
    }

    static byte[] presets(int... idValue) {
        ByteBuffer b = ByteBuffer.allocate(4 + 3 * idValue.length).order(ByteOrder.LITTLE_ENDIAN);
        b.putInt(0);
        for (int i = 0; i < idValue.length; i += 2) b.putShort((short) idValue[i]).putInt(idValue[i + 1]);
        return b.array();
    }

    /** args: data folder, image file. */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            System.out.println("IMAGE " + c.loadConfigurationImage(Path.of(args[1])));
            Platform platform = c.getPlatform();
            Thread start = new Thread(() -> System.out.println("RUN RETURNED " + c.run()), "tavex-start");
            start.setDaemon(true);
            start.start();
            if (!platform.awaitTime(2_000_000L, WallGuard.WAIT_MS)) throw new IllegalStateException("no start");
            System.out.println("VALUES " + Arrays.toString(c.getValues(LANGUAGE, SCHEMA)));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void defaultPresetsOfTheImageApplyOnAFirstStart(@TempDir Path dir) throws Exception {
        ByteArrayOutputStream image = new ByteArrayOutputStream();
        // The default set (subtype 1); the higher priority wins for the language.
        image.write(record(4, 1, 5, presets(LANGUAGE, 4)));
        image.write(record(4, 1, -5, presets(LANGUAGE, 1, SCHEMA, 0)));
        image.write(record(4, 3, 0, presets(LANGUAGE, 6)));  // set 1: not the default
        image.write(record(2, 0, 0, new byte[0]));
        Path file = dir.resolve("image.bin");
        Files.write(file, image.toByteArray());
        Path data = Files.createDirectory(dir.resolve("data"));
        ChildJvm.Result r = DeviceJvm.run(Scenario.class, data.toString(), file.toString()).assertClean();
        assertTrue(r.out().contains("IMAGE 0\n"), r.out());
        assertTrue(r.out().contains("VALUES [4, 0]\n"), r.out());
        assertFalse(r.out().contains("RUN RETURNED"), r.out());
        assertEquals(0, r.exitCode());
    }
}
