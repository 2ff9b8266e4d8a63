package de.tavex.tavexvm.bus;

import static org.junit.jupiter.api.Assertions.assertEquals;

import de.tavex.tavexvm.platform.Uart;

import java.io.ByteArrayOutputStream;
import java.util.concurrent.atomic.AtomicLong;

import org.junit.jupiter.api.Test;

/**
 * A module relay plays the controller's request as the controller plays one of
 * its own relays: the first level for the first time, the second for the
 * second, over and over, its rhythm kept through the same request asked again
 * every few seconds. The module's clock is a plain counter here.
 */
class ExtensionModulesTest {
    private final AtomicLong now = new AtomicLong();
    private final Uart uart = new Uart(new int[] {9600, 9600}, new int[] {144, 144});
    private final BusWire wire = BusWire.attach(uart, 1);
    private final ExtensionModules modules = new ExtensionModules(wire, () -> null, now::get);

    /** The controller's request packet to module m: relay k asks (level1, time1, level2, time2), the others nothing. */
    private void request(int module, int relay, int level1, int time1, int level2, int time2) {
        ByteArrayOutputStream out = new ByteArrayOutputStream();
        out.writeBytes(BusCodec.packetHeader(ExtensionModules.BASE + module, ExtensionModules.CONTROLLER, 0x0200, 10, 0));
        for (int k = 1; k <= ExtensionModules.RELAYS; k++) {
            int[] r = k == relay ? new int[] {level1, time1, level2, time2} : new int[] {0, 0, 0, 1};
            out.writeBytes(BusCodec.dataFrame(frame(r[0], r[1]), 0));
            out.writeBytes(BusCodec.dataFrame(frame(r[2], r[3]), 0));
        }
        wire.onTransmit(uart, 1, out.toByteArray());
    }

    private static byte[] frame(int level, int time) {
        return new byte[] {(byte) level, (byte) time, (byte) (time >> 8), (byte) (time >> 16)};
    }

    /** The relay's level at each whole second from `from` on, as a string of 'X' (on) and '.' (off). */
    private String play(int module, int relay, long from, int seconds, int[] requestEvery) {
        StringBuilder s = new StringBuilder();
        for (int t = 0; t < seconds; t++) {
            now.set((from + t) * 1_000_000L + 250_000L);
            if (requestEvery != null && t > 0 && t % requestEvery[0] == 0)
                request(module, relay, requestEvery[1], requestEvery[2], requestEvery[3], requestEvery[4]);
            s.append(modules.getRelay(module, relay) > 0 ? 'X' : '.');
        }
        return s.toString();
    }

    @Test
    void aMixerPulseRunsItsTimeThenPausesAndKeepsItsRhythmThroughRepeatedRequests() {
        assertEquals(-1, modules.getRelay(2, 3));
        now.set(250_000L);
        // A mixer's 4 s pulse and its 6 s pause, the request repeated every 7 s.
        request(2, 3, 100, 4, 0, 6);
        assertEquals("XXXX......XXXX......XXXX......", play(2, 3, 0, 30, new int[] {7, 100, 4, 0, 6}));
        assertEquals(0, modules.getRelay(2, 2));
        assertEquals(-1, modules.getRelay(1, 3));
    }

    @Test
    void aChangedRequestGoesOnFromTheSecondItsPeriodHasReached() {
        record Case(String what, int[] next, String expected) {}
        Case[] cases = {
                // At second 2 of a 4 s pulse the pause grows: the pulse ends as it would have.
                new Case("longer pause", new int[] {100, 4, 0, 8}, "XXXX........XXXX"),
                // At second 2 the period shrinks to 2 s: it begins again.
                new Case("shorter period", new int[] {100, 1, 0, 1}, "XXX.X.X.X.X.X.X."),
                // Nothing asked (both times 0 send time 2 as 1): off.
                new Case("nothing asked", new int[] {0, 0, 0, 1}, "XX.............."),
                // A level with time 1 alone, as a relay switched on by hand: on throughout.
                new Case("on", new int[] {60, 1, 0, 0}, "XXXXXXXXXXXXXXXX"),
                // A negative level is off.
                new Case("negative", new int[] {-1, 5, 0, 5}, "XX..............")};
        for (Case c : cases) {
            ExtensionModules m = new ExtensionModules(wire, () -> null, now::get);
            now.set(0);
            request(4, 1, 100, 4, 0, 6);
            StringBuilder s = new StringBuilder();
            for (int t = 0; t < 16; t++) {
                now.set(t * 1_000_000L + 500_000L);
                if (t == 2) request(4, 1, c.next()[0], c.next()[1], c.next()[2], c.next()[3]);
                s.append(m.getRelay(4, 1) > 0 ? 'X' : '.');
            }
            wire.removeListener(m);
            assertEquals(c.expected(), s.toString(), c.what());
        }
    }
}
