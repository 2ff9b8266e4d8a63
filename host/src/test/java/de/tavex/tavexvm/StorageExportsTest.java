package de.tavex.tavexvm;

import static de.tavex.tavexvm.ExportScenarios.FIRMWARE_SIGNATURE;
import static de.tavex.tavexvm.ExportScenarios.SCHEMA;
import static de.tavex.tavexvm.ExportScenarios.assertPrinted;
import static de.tavex.tavexvm.ExportScenarios.element;

import java.util.Arrays;

import org.junit.jupiter.api.Test;

class StorageExportsTest {
    static final int SIGNATURE_WORD_3 = element(3, FIRMWARE_SIGNATURE);

    /** The settings to the buffer and back after a headless start; prints one line per check. */
    public static final class Scenario {
        public static void main(String[] args) {
            Controller c = ExportScenarios.startHeadless();

            c.setValues(new int[] {SCHEMA, SIGNATURE_WORD_3}, new int[] {1234, 0x5EED5EED});
            byte[] buffer = c.storageToBuffer();
            boolean headers = buffer.length > 0;
            for (int at = 0; at < buffer.length; at += 512)
                headers &= buffer[at + 4] == 3 && buffer[at + 8] == (byte) 0xBF && buffer[at + 511] == (byte) 0xFF;
            System.out.println("BUFFER " + (buffer.length > 0 && buffer.length % 512 == 0) + " " + headers);

            c.setValues(new int[] {SCHEMA, SIGNATURE_WORD_3}, new int[] {1, 0});
            System.out.println("BACK " + c.bufferToStorage(buffer) + " " + Arrays.toString(c.getValues(SCHEMA, SIGNATURE_WORD_3)));

            // A buffer that fails leaves the settings as they are and says so.
            c.setValues(new int[] {SCHEMA}, new int[] {55});
            byte[] spoilt = Arrays.copyOf(buffer, buffer.length + 300);
            System.out.println("SPOILT " + c.bufferToStorage(spoilt) + " " + c.getValues(SCHEMA)[0]);

            // Lengths and arrays the library cannot trust.
            System.out.println("LENGTH " + c.nativeBufferToStorage(buffer.length + 1, buffer) + " "
                    + c.nativeBufferToStorage(-1, buffer) + " " + c.nativeBufferToStorage(5, null) + " "
                    + c.getValues(SCHEMA)[0]);
            byte[] small = new byte[100];
            System.out.println("SMALL " + c.nativeStorageToBuffer(0, small) + " " + c.nativeStorageToBuffer(0, null)
                    + " " + c.nativeStorageToBuffer(0, new byte[buffer.length - 1]));
            System.out.println("DONE");
        }
    }

    @Test
    void settingsGoToTheBufferAndBack() throws Exception {
        String out = ExportScenarios.run(Scenario.class);
        assertPrinted(out,
                "BUFFER true true",
                "BACK 0 [1234, 1592614637]",
                "SPOILT -1024 55",
                "LENGTH -1018 -1018 -1018 55",
                "SMALL 0 0 0",
                "DONE");
    }
}
