package de.tavex.tavexvm.platform;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CountDownLatch;

import org.junit.jupiter.api.Test;

/** The host's timers without the library: the interrupt entries are recorded instead. */
class PlatformTimersTest {
    static class RecordingPlatform extends Platform {
        final List<String> calls = new ArrayList<>();
        boolean recording = true;

        RecordingPlatform() {
            super(true);
        }

        @Override
        public void nativeTimer5msInterrupt() { if (recording) calls.add("5ms@" + now()); }

        @Override
        public void nativeTimer20msInterrupt() { if (recording) calls.add("20ms@" + now()); }

        @Override
        public void nativeTimer1sInterrupt() { if (recording) calls.add("1s@" + now()); }
    }

    @Test
    void virtualIdleJumpsToTheNextDueInterrupt() {
        RecordingPlatform p = new RecordingPlatform();
        p.setInterruptsEnabled(true);
        p.idle(1000);  // shorter than the next interrupt: only the clock moves
        assertEquals(1000, p.now());
        assertTrue(p.calls.isEmpty());
        p.idle(-1);
        assertEquals(5000, p.now());
        assertEquals(List.of("5ms@5000"), p.calls);
        for (int i = 0; i < 199; i++) p.idle(-1);
        assertEquals(1_000_000, p.now());
        assertEquals(200, p.getDeliveredCount(Platform.IRQ_5MS));
        assertEquals(50, p.getDeliveredCount(Platform.IRQ_20MS));
        assertEquals(1, p.getDeliveredCount(Platform.IRQ_1S));
        assertEquals(50, p.getTicksTimer());
        // A day of controller time is a quick loop of idles.
        p.recording = false;
        p.advanceBy(86_400_000_000L - p.now());
        assertEquals(86_400, p.getDeliveredCount(Platform.IRQ_1S));
    }

    @Test
    void aFiveMsInterruptThatDoesNothingIsNeverRaised() {
        RecordingPlatform p = new RecordingPlatform() {
            @Override
            public boolean nativeUsesTimer5msInterrupt() { return false; }
        };
        p.setInterruptsEnabled(true);
        // The idle jumps straight to the 20 ms interrupt; the others keep their times.
        p.idle(-1);
        assertEquals(20_000, p.now());
        assertEquals(List.of("20ms@20000"), p.calls);
        for (int i = 0; i < 49; i++) p.idle(-1);
        assertEquals(1_000_000, p.now());
        assertEquals(0, p.getDeliveredCount(Platform.IRQ_5MS));
        assertEquals(50, p.getDeliveredCount(Platform.IRQ_20MS));
        assertEquals(1, p.getDeliveredCount(Platform.IRQ_1S));
        assertEquals(50, p.getTicksTimer());
    }

    @Test
    void virtualTimeStopsAtItsLimitAndIdlesThereUntilStopped() throws Exception {
        RecordingPlatform p = new RecordingPlatform();
        p.setInterruptsEnabled(true);
        p.recording = false;
        p.setTimeLimit(60_000_000L);
        p.advanceBy(285_000_000L);
        assertEquals(60_000_000L, p.now());
        assertEquals(60, p.getDeliveredCount(Platform.IRQ_1S));
        // The firmware's idle at the limit moves nothing and waits for the stop.
        Thread idler = new Thread(() -> p.idle(-1));
        idler.start();
        p.stop();
        idler.join();
        assertEquals(60_000_000L, p.now());
        assertEquals(60, p.getDeliveredCount(Platform.IRQ_1S));
    }

    @Test
    void interruptsDueWhileDisabledArriveOnceWhenEnabled() {
        RecordingPlatform p = new RecordingPlatform();
        p.advanceBy(100_000);  // disabled until the firmware enables them
        assertTrue(p.calls.isEmpty());
        p.setInterruptsEnabled(true);
        assertEquals(List.of("5ms@100000", "20ms@100000"), p.calls);
        p.setInterruptsEnabled(false);
        p.calls.clear();
        p.setInterruptsEnabled(true);
        assertTrue(p.calls.isEmpty());
    }

    @Test
    void disablingWaitsForAnInterruptAlreadyInside() throws Exception {
        CountDownLatch inside = new CountDownLatch(1);
        CountDownLatch release = new CountDownLatch(1);
        Platform p = new Platform(true) {
            @Override
            public void nativeTimer5msInterrupt() {
                inside.countDown();
                try {
                    release.await();
                } catch (InterruptedException e) {
                    Thread.currentThread().interrupt();
                }
            }

            @Override
            public void nativeTimer20msInterrupt() {}

            @Override
            public void nativeTimer1sInterrupt() {}
        };
        p.setInterruptsEnabled(true);
        Thread timer = new Thread(() -> p.raise(Platform.IRQ_5MS));
        timer.start();
        inside.await();
        boolean[] disabled = {false};
        Thread task = new Thread(() -> {
            p.setInterruptsEnabled(false);
            disabled[0] = true;
        });
        task.start();
        while (task.getState() != Thread.State.WAITING && task.getState() != Thread.State.BLOCKED) Thread.onSpinWait();
        assertFalse(disabled[0]);
        release.countDown();
        task.join();
        timer.join();
        assertTrue(disabled[0]);
        assertFalse(p.areInterruptsEnabled());
    }
}
