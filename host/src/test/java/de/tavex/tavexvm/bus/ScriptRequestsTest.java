package de.tavex.tavexvm.bus;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertThrows;
import static org.junit.jupiter.api.Assertions.assertTrue;

import org.junit.jupiter.api.Test;

/**
 * A bus script's line becomes the datagram a peer sends, each number held
 * to the field that carries it: ids, parameters and range ends 16 bits,
 * blocks 8 bits, values 32 bits written signed or unsigned, a wait of 0 ms
 * or more. Nothing is cut to fit: a number the field cannot carry is the
 * line's mistake.
 */
class ScriptRequestsTest {
    record Sent(String line, DatagramPeer.Kind kind, int command, int parameter, int value, long waitMs) {}

    @Test
    void eachLineIsTheDatagramItNames() {
        Sent[] table = {
                new Sent("read 54", DatagramPeer.Kind.VALUE, 0x0300, 54, 0, 0),
                new Sent("read 0xFFFF 0xFF", DatagramPeer.Kind.VALUE, 0x03FF, 0xFFFF, 0, 0),
                new Sent("write 3592 600  # a comment", DatagramPeer.Kind.VALUE, 0x0200, 3592, 600, 0),
                new Sent("write 3592 4294967295", DatagramPeer.Kind.VALUE, 0x0200, 3592, -1, 0),
                new Sent("write 3592 -2147483648 3", DatagramPeer.Kind.VALUE, 0x0203, 3592, Integer.MIN_VALUE, 0),
                new Sent("echo 7 0x80000001", DatagramPeer.Kind.VALUE, 0x1700, 7, 0x80000001, 0),
                new Sent("id 0xDEADBEEF", DatagramPeer.Kind.ID, 0x1100, 0, 0xDEADBEEF, 0),
                new Sent("checksum 0x10E 1 0xFFFF", DatagramPeer.Kind.VALUE, 0x1704, 0x10E, 0xFFFF0001, 0),
                new Sent("remote on 4294967295", DatagramPeer.Kind.VALUE, 0x1400, 0, -1, 0),
                new Sent("remote write 54 2 1", DatagramPeer.Kind.VALUE, 0x1501, 54, 2, 0),
                new Sent("pause measurement", DatagramPeer.Kind.SEND, 0x0700, 0, 0, 0),
                new Sent("resume measurement", DatagramPeer.Kind.SEND, 0x0800, 0, 0, 0),
                new Sent("resume", DatagramPeer.Kind.SEND, 0x0600, 0, 0, 0),
                new Sent("wait 0", DatagramPeer.Kind.WAIT, 0, 0, 0, 0),
                // Beyond 32 bits a wait is still the wait written, never what is left of it.
                new Sent("wait 4294967296", DatagramPeer.Kind.WAIT, 0, 0, 0, 4_294_967_296L)};
        for (Sent s : table) {
            DatagramPeer.Request r = DatagramPeer.parse(s.line());
            assertEquals(new Sent(r.text(), r.kind(), r.command(), r.parameter(), r.value(), r.waitMs()),
                    new Sent(s.line().replaceAll("\\s*#.*", ""), s.kind(), s.command(), s.parameter(), s.value(),
                            s.waitMs()), s.line());
        }
        assertNull(DatagramPeer.parse("   # only a comment"));
    }

    @Test
    void aNumberTheFieldCannotCarryIsTheLinesMistake() {
        String[][] table = {
                {"wait -1000", "-1000 is not a wait in ms (0 to 9223372036854000)"},
                {"wait 9223372036854001", "9223372036854001 is not a wait in ms"},
                {"write 3592 4294967896", "4294967896 is not a datagram's value (-2147483648 to 4294967295)"},
                {"write 3592 0x100000000", "0x100000000 is not a datagram's value"},
                {"write 65536 1", "65536 is not a value id (0 to 65535)"},
                {"read 54 -1", "-1 is not a block (0 to 255)"},
                {"echo 0x10000 1", "0x10000 is not a parameter (0 to 65535)"},
                {"checksum 0x10000 1 2", "0x10000 is not a mask (0 to 65535)"},
                {"checksum 0x10E 1 65536", "65536 is not a value id"},
                {"remote on 4294967296", "4294967296 is not a number of seconds (0 to 4294967295)"},
                {"id 0x-5", "not a number: 0x-5"},
                {"read +54", "not a number: +54"},
                {"read 5.4", "not a number: 5.4"},
                {"remote write 54", "\"remote write 54\" is not remote on SECONDS, remote off or remote write ID VALUE [BLOCK]"},
                {"reed 54", "no such request \"reed\""}};
        for (String[] t : table) {
            IllegalArgumentException e = assertThrows(IllegalArgumentException.class, () -> DatagramPeer.parse(t[0]), t[0]);
            assertTrue(e.getMessage().startsWith(t[1]), t[0] + ": " + e.getMessage());
        }
    }
}
