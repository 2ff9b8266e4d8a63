package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Rtc;

import org.junit.jupiter.api.Test;

class RtcFailureTest {
    /** Runs the controller in virtual time while its clock stops answering for a while. */
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller c = new Controller();
            Thread run = new Thread(() -> System.out.println("RUN ENDED " + c.nativeRun()), "tavex-start");
            run.setDaemon(true);
            run.start();
            // The devices are there once the controller's clock runs.
            waitUntil(c, 100_000L);
            Rtc rtc = c.getComponent(Rtc.class);
            if (rtc == null) throw new IllegalStateException("no clock");
            waitUntil(c, c.getPlatform().now() + 100_000L);
            rtc.setFailing(true);
            // Each one-second tick makes the main cycle read the clock; virtual
            // time moves on only while the firmware runs its passes.
            for (int i = 0; i < 3; i++) {
                c.getPlatform().raise(Platform.IRQ_1S);
                waitUntil(c, c.getPlatform().now() + 200_000L);
            }
            rtc.setFailing(false);
            c.getPlatform().raise(Platform.IRQ_1S);
            waitUntil(c, c.getPlatform().now() + 200_000L);
            System.out.println("ALIVE " + run.isAlive());
            System.out.flush();
            System.exit(0);
        }

        /**
         * Waits on the controller's clock until it reads the time given; only
         * a controller whose time stands still meets the wall-clock guard.
         */
        private static void waitUntil(Controller c, long micros) throws InterruptedException {
            if (!c.getPlatform().awaitTime(micros, WallGuard.WAIT_MS))
                throw new IllegalStateException("virtual time stands still");
        }
    }

    @Test
    void aClockThatThrowsGivesItsFailureCodeAndTheControllerRunsOn() throws Exception {
        ChildJvm.Result r = ChildJvm.run(Scenario.class);
        assertEquals(0, r.exitCode(), r.out() + r.err());
        assertTrue(r.out().contains("ALIVE true"), r.out());
        // Each failed read is the binding's failure code: a device's failure is
        // no exception of the host, and none is printed.
        assertFalse(r.err().contains("Exception"), r.err());
        assertFalse(r.err().contains("WARNING in native method"), r.err());
    }
}
