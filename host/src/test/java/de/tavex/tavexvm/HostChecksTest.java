package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;

import java.io.ByteArrayOutputStream;
import java.util.Arrays;
import java.util.List;

import org.junit.jupiter.api.Test;

/** The host's own checks, without the library. */
class HostChecksTest {
    @Test
    void everyKindOfJniCheckingComplaintIsFound() {
        String[] complaints = {
            "WARNING in native method: JNI call made without checking exceptions when required to from CallVoidMethod",
            "FATAL ERROR in native method: Bad global or local ref passed to JNI",
            "WARNING: JNI local refs: 33, exceeds capacity: 32",
            "Warning: Calling other JNI functions in the scope of Get/ReleasePrimitiveArrayCritical or Get/ReleaseStringCritical",
            "Warning: SIGSEGV handler expected:libjvm.so+0xd4b7e0  found:0x0000000000000000",
            "Warning: SIGINT handler modified!",
        };
        String quiet = "Calling Regelung_Initialize()... DONE\nJNI is the host's binding\ntime 60.0 s\n";
        assertEquals(List.of(), ChildJvm.jniComplaints(quiet));
        for (String c : complaints) {
            assertEquals(List.of(c), ChildJvm.jniComplaints(quiet + c + "\n" + quiet), c);
            assertEquals(List.of(c), ChildJvm.jniComplaints(c), c);
        }
        assertEquals(Arrays.asList(complaints), ChildJvm.jniComplaints(String.join("\r\n", complaints)));
    }

    @Test
    void aConfigurationImageIsCheckedRecordByRecord() throws Exception {
        byte[] presets = ConfigurationImageStartTest.presets(54, 1);
        byte[] record = ConfigurationImageStartTest.record(4, 1, 0, presets);
        byte[] end = ConfigurationImageStartTest.record(2, 0, 0, new byte[0]);
        ByteArrayOutputStream good = new ByteArrayOutputStream();
        good.write(record);
        good.write(end);
        byte[] image = good.toByteArray();
        assertNull(Controller.checkConfigurationImage(image));
        assertNull(Controller.checkConfigurationImage(end));

        record Case(byte[] bytes, String reason) {}
        byte[] badHeader = image.clone();
        badHeader[12] ^= 1;  // the priority, under the header checksum
        byte[] badPayload = image.clone();
        badPayload[30] ^= 1;
        byte[] badLength = image.clone();
        badLength[4] = 20;
        Case[] cases = {
            new Case(new byte[0], "the file is empty"),
            new Case(new byte[] {1, 2, 3}, "the record at byte 0 is cut short"),
            new Case(Arrays.copyOf(image, 30), "the record at byte 0 has a bad length"),
            new Case(record, "no end record"),
            new Case(Arrays.copyOf(image, record.length + 10), "the record at byte " + record.length + " is cut short"),
            new Case(badHeader, "the record at byte 0 is damaged (header checksum)"),
            new Case(badPayload, "the record at byte 0 is damaged (payload checksum)"),
            new Case(badLength, "the record at byte 0 has a bad length"),
            new Case("not an image at all, just text".getBytes(), "no record at byte 0"),
        };
        for (Case c : cases) assertEquals(c.reason(), Controller.checkConfigurationImage(c.bytes()), c.reason());
    }

    @Test
    void resultCodesAreNamed() {
        assertEquals("-1024 (fatal error or storage failure)", Controller.describeResult(-1024));
        assertEquals("-16383 (control framework failure)", Controller.describeResult(-16383));
        assertEquals("-10236 (configuration image failure)", Controller.describeResult(-10236));
        assertEquals("-7 (failure)", Controller.describeResult(-7));
    }
}
