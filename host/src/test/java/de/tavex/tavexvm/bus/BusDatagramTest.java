package de.tavex.tavexvm.bus;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertNull;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.ChildJvm;
import de.tavex.tavexvm.Controller;
import de.tavex.tavexvm.HostConfig;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Uart;

import java.io.ByteArrayOutputStream;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

import org.junit.jupiter.api.Test;

/**
 * A simulated peer on the device bus reads and writes the controller's
 * values with datagrams while the controller runs with its tasks, in virtual
 * time; the bus monitor decodes what the controller answers.
 */
class BusDatagramTest {
    static final int LANGUAGE = 54;      // u8 setting in block A, 0..6
    static final int COMPUTED = 2;       // a value without a variable
    static final long LOOK_US = 100_000; // how often the scenario looks for the started controller

    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults());
            BusDevices bus = BusDevices.installKeepingMonitor(c);
            // The clock waits at each look for the started controller; from
            // there on the peer paces it (every wait below is controller time).
            long at = BusStart.start(c, bus, LOOK_US);
            bus.getPeer().holdAt(at + 2_000_000);
            DatagramPeer peer = bus.getPeer();
            Uart uart = c.getComponent(Uart.class);
            uart.clearSent(1);

            BusCodec.Datagram identity = peer.transact(0x1300, 0, 0);
            System.out.println("IDENTIFY " + identity.value() + " FROM " + Integer.toHexString(identity.source()));
            System.out.println("WIRE " + hex(uart.getSent(1)));

            System.out.println("READ " + peer.read(LANGUAGE) + " EXPORT " + c.getValues(LANGUAGE)[0]);
            System.out.println("WRITE " + peer.write(LANGUAGE, 3) + " EXPORT " + c.getValues(LANGUAGE)[0]);
            System.out.println("CLAMPED " + peer.write(LANGUAGE, 200) + " EXPORT " + c.getValues(LANGUAGE)[0]);
            System.out.println("UNKNOWN " + peer.read(1));

            // Remote mode: raw writes, a value that cannot be written, then silence until
            // it times out.
            System.out.println("REMOTE ON " + peer.remoteOn(600));
            System.out.println("REMOTE WRITE " + peer.remoteWrite(LANGUAGE, 150) + " EXPORT " + c.getValues(LANGUAGE)[0]);
            System.out.println("REMOTE COMPUTED " + peer.remoteWrite(COMPUTED, 1));
            peer.waitMs(700_000);
            System.out.println("AFTER TIMEOUT " + peer.remoteWrite(LANGUAGE, 2) + " OFF " + peer.remoteOff()
                    + " EXPORT " + c.getValues(LANGUAGE)[0]);

            // A script through the same peer.
            ByteArrayOutputStream script = new ByteArrayOutputStream();
            peer.runScript(List.of("# a comment", "write 54 4", "read 54", "echo 7 0x80000001", "remote off",
                    "checksum 0x2 1 0xFFFF", "bogus"), new PrintStream(script, true, StandardCharsets.UTF_8));
            System.out.print(script.toString(StandardCharsets.UTF_8));

            for (String line : bus.getMonitor().getLines()) System.out.println("MONITOR " + line);
            System.out.flush();
            System.exit(0);
        }

        static String hex(byte[] data) {
            StringBuilder sb = new StringBuilder();
            for (byte b : data) sb.append(String.format("%s%02X", sb.length() > 0 ? " " : "", b & 0xFF));
            return sb.toString();
        }
    }

    @Test
    void aPeerReadsAndWritesValuesAndRemoteModeTimesOut() throws Exception {
        ChildJvm.Result r = ChildJvm.run(Scenario.class).assertClean();
        String out = r.out();
        assertTrue(out.contains("IDENTIFY 174 FROM 7112"), out);
        // The identity answer is the frame of the wire format, byte for byte.
        // The answer frame byte for byte; the periodic sweep may have sent its
        // own packets on the channel before it.
        assertTrue(Pattern.compile("(?m)^WIRE (.* )?AA 20 00 12 71 20 01 13 00 00 2E 00 00 00 04 76( |$)")
                .matcher(out).find(), out);
        assertTrue(out.contains("WRITE 3 EXPORT 3"), out);
        assertTrue(out.contains("CLAMPED 6 EXPORT 6"), out);
        assertTrue(out.contains("UNKNOWN null"), out);
        assertTrue(out.contains("REMOTE ON 0"), out);
        assertTrue(out.contains("REMOTE WRITE 0 EXPORT 150"), out);
        assertTrue(out.contains("REMOTE COMPUTED -1018"), out);
        // Timed out: remote writes are refused and the raw value is back within its limits.
        assertTrue(out.contains("AFTER TIMEOUT -1016 OFF -1016 EXPORT 6"), out);
        assertTrue(out.contains("write 54 4 -> 4"), out);
        assertTrue(out.contains("read 54 -> 4"), out);
        assertTrue(out.contains("echo 7 0x80000001 -> -2147483647"), out);
        assertTrue(out.contains("remote off -> -1016"), out);
        assertTrue(out.contains("checksum 0x2 1 0xFFFF -> 0"), out);
        assertTrue(out.contains("bogus -> not understood"), out);
        assertTrue(Pattern.compile("MONITOR .* ch1 controller datagram 7112 -> 0020 cmd 0100 \\(value\\) param 54 value 3 ")
                .matcher(out).find(), out);
        assertTrue(out.contains("datagram 0020 -> 7112 cmd 1400 (remote on) param 0 value 600"), out);
        Matcher read = Pattern.compile("READ (\\d+) EXPORT (\\d+)").matcher(out);
        assertTrue(read.find(), out);
        assertEquals(read.group(2), read.group(1));
    }

    @Test
    void codecFramesMatchTheWireFormat() {
        assertArrayEquals(bytes("AA 20 00 12 71 21 01 13 00 00 2E 00 00 00 04 6D"),
                BusCodec.datagram(0x0020, 0x7112, 0x1301, 0, 174, 1));
        assertArrayEquals(bytes("AA 50 00 12 71 10 00 01 05 16"), BusCodec.packetHeader(0x0050, 0x7112, 0x0100, 5, 0));
        assertArrayEquals(bytes("12 00 7F 01 06 67"), BusCodec.dataFrame(bytes("12 80 FF 01"), 0));
        assertArrayEquals(bytes("AA 60 20 12 71 30 04 48"), BusCodec.shortHeader(0x2060, 0x7112, 4, 0, 0));
        BusCodec.Receiver rx = new BusCodec.Receiver();
        BusCodec.Frame last = null;
        for (byte b : BusCodec.datagram(0x7112, 0x0020, 0x0302, 0x8080, 0x80000080, 1)) last = rx.feed(b);
        assertEquals(new BusCodec.Datagram(0x7112, 0x0020, 0x0302, 0x8080, 0x80000080), last);
        byte[] broken = BusCodec.datagram(0x7112, 0x0020, 0x0302, 1, 2, 0);
        broken[9] ^= 1;
        last = null;
        for (byte b : broken) last = rx.feed(b);
        assertNull(last);
    }

    @Test
    void aPeerTakesOnlyTheAnswerToItsOwnRequest() throws Exception {
        Uart uart = new Uart(new int[] {9600, 9600}, new int[] {144, 144});
        BusWire wire = BusWire.attach(uart, 1);
        DatagramPeer peer = new DatagramPeer(wire, new Platform(true));
        int me = peer.getAddress();
        // Answers on the wire before the one to a read of value 55: a late
        // answer to a read of 54, one to a write of 55, one from another
        // device, and one addressed to another peer.
        byte[][] wrong = {
            BusCodec.datagram(me, DatagramPeer.CONTROLLER, 0x0100, 54, 111, 0),
            BusCodec.datagram(me, DatagramPeer.CONTROLLER, 0x0101, 55, 222, 0),
            BusCodec.datagram(me, 0x0030, 0x0100, 55, 333, 0),
            BusCodec.datagram(0x0021, DatagramPeer.CONTROLLER, 0x0100, 55, 444, 0),
        };
        for (byte[] frame : wrong) peer.onBytes(wire, frame, true);
        peer.onBytes(wire, BusCodec.datagram(me, DatagramPeer.CONTROLLER, 0x0100, 55, 555, 0), true);
        assertEquals(555, peer.awaitAnswer(0x0300, 55, 0, 0).value());
        // The look-up of an id by its storage key is answered with the key as the value.
        peer.onBytes(wire, BusCodec.datagram(me, DatagramPeer.CONTROLLER, 0x1101, 7, 0x1234, 0), true);
        peer.onBytes(wire, BusCodec.datagram(me, DatagramPeer.CONTROLLER, 0x1101, 9, 0x5678, 0), true);
        assertEquals(9, peer.awaitAnswer(0x1100, 0, 0x5678, 0).parameter());
    }

    @Test
    void theMonitorDecodesEveryFrameKind() {
        Uart uart = new Uart(new int[] {9600, 9600}, new int[] {144, 144});
        BusWire wire = BusWire.attach(uart, 1);
        BusMonitor monitor = new BusMonitor(() -> 1_500_000, null);
        monitor.watch(wire);
        ByteArrayOutputStream burst = new ByteArrayOutputStream();
        burst.writeBytes(BusCodec.packetHeader(0x0010, 0x7112, 0x0100, 2, 0));
        burst.writeBytes(BusCodec.dataFrame(bytes("12 80 FF 01"), 0));
        // A sync byte cuts the packet short: its second frame never comes.
        burst.writeBytes(BusCodec.shortHeader(0x2060, 0x7112, 4, 1, 1));
        burst.writeBytes(BusCodec.dataFrame(bytes("01 02 03 04 05 06 87"), 1));
        burst.writeBytes(BusCodec.datagram(0x0000, 0x7112, 0x0900, 54, -1, 0));
        wire.onTransmit(uart, 1, burst.toByteArray());
        assertEquals(List.of(
                "     1.500 ch1 controller packet 7112 -> 0010 cmd 0100 frames 2 (controller data)",
                "     1.500 ch1 controller   frame 1/2 12 80 FF 01  S1 -3275.0 \u00B0C, S2 51.1 \u00B0C",
                "     1.500 ch1 controller short packet 7112 -> 2060 cmd 4 frames 1 (poll)",
                "     1.500 ch1 controller   frame 1/1 01 02 03 04 05 06 87",
                "     1.500 ch1 controller datagram 7112 -> 0000 cmd 0900 (changed setting) param 54 value -1 (0xFFFFFFFF)"),
                monitor.getLines());
        assertEquals("(read block 2)", BusMonitor.commandName(0x0302));
        assertEquals("(remote write result block 1)", BusMonitor.commandName(0x1601));
    }

    static byte[] bytes(String hex) {
        String[] parts = hex.split(" ");
        byte[] out = new byte[parts.length];
        for (int i = 0; i < parts.length; i++) out[i] = (byte) Integer.parseInt(parts[i], 16);
        return out;
    }
}
