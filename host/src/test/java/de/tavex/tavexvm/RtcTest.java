package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Rtc;

import org.junit.jupiter.api.Test;

/** The host's clock on its own: no firmware runs, so no interrupt is delivered. */
class RtcTest {
    private static long wallSeconds2001() {
        return System.currentTimeMillis() / 1000 - Rtc.EPOCH_2001_UNIX;
    }

    @Test
    void inVirtualTimeTheClockRunsWithTheControllersVirtualClock() {
        Controller c = new Controller(HostConfig.defaults().withVirtualTime(true));
        Rtc rtc = new Rtc();
        c.addPlatformComponent(rtc);
        assertTrue(Math.abs(rtc.getTime() - wallSeconds2001()) <= 2, "starts at the wall clock's time");
        rtc.setTime(568_036_860);
        assertEquals(568_036_860, rtc.getTime());
        c.getPlatform().advanceBy(90_000_000L);
        assertEquals(568_036_950, rtc.getTime());
        c.getPlatform().advanceBy(400_000L);
        assertEquals(568_036_950, rtc.getTime());
        c.getPlatform().advanceBy(600_000L);
        assertEquals(568_036_951, rtc.getTime());
    }

    @Test
    void inRealTimeTheClockRunsWithTheWallClock() {
        Controller c = new Controller(HostConfig.defaults().withVirtualTime(false));
        Rtc rtc = new Rtc();
        c.addPlatformComponent(rtc);
        assertTrue(Math.abs(rtc.getTime() - wallSeconds2001()) <= 2);
        rtc.setTime(1000);
        int t = rtc.getTime();
        assertTrue(t >= 1000 && t <= 1002, "read " + t);
        // Moving the virtual clock does not move a real-time clock.
        c.getPlatform().advanceBy(3_600_000_000L);
        assertTrue(rtc.getTime() <= 1002);
    }
}
