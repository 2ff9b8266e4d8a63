package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Buttons;
import de.tavex.tavexvm.platform.Display;
import de.tavex.tavexvm.platform.File;
import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Led;
import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Rtc;
import de.tavex.tavexvm.platform.Storage;
import de.tavex.tavexvm.platform.Uart;

import org.junit.jupiter.api.Test;

class HeadlessStartTest {
    /** The headless start in a JVM of its own; prints what the test checks. */
    public static final class Scenario {
        public static void main(String[] args) {
            Controller.loadLibrary();
            Controller c = new Controller();
            c.nativeRunHeadless();
            System.out.println("PRINTED[" + c.getPrinted() + "]");
            System.out.println("INTERRUPTS " + c.getPlatform().areInterruptsEnabled());
            System.out.println("COMPLETED " + c.isInitializationCompleted());
            StringBuilder kinds = new StringBuilder();
            c.getComponents().forEach(x -> kinds.append(x.getClass().getSimpleName()).append(' '));
            System.out.println("COMPONENTS " + kinds.toString().trim());
        }
    }

    @Test
    void headlessStartInitialisesAndLeavesInterruptsDisabled() throws Exception {
        ChildJvm.Result r = ChildJvm.run(Scenario.class);
        assertEquals(0, r.exitCode(), r.err());
        assertTrue(r.out().contains(
                "PRINTED[Calling Regelung_Initialize()... DONE\nCalling Anzeige_Initialize()... DONE\n]"), r.out());
        assertTrue(r.out().contains("INTERRUPTS false"), r.out());
        assertTrue(r.out().contains("COMPLETED true"), r.out());
        assertTrue(r.out().contains("COMPONENTS Uart Led Display Buttons Input Output Rtc Storage File"), r.out());
        // -Xcheck:jni reports misuse of the interface on the error output.
        assertFalse(r.err().contains("WARNING in native method"), r.err());
        assertFalse(r.out().contains("WARNING in native method"), r.out());
    }

    @Test
    void deviceClassesOfferWhatTheFirmwareLooksUp() throws Exception {
        // Reflection stands in for the library's look-ups of constructors.
        Uart.class.getConstructor(int[].class, int[].class);
        Led.class.getConstructor(int[].class);
        Display.class.getConstructor(int.class, int.class, int.class, byte[].class);
        Buttons.class.getConstructor(int[].class);
        Input.class.getConstructor(int[].class);
        Output.class.getConstructor(int[].class);
        Rtc.class.getConstructor();
        Storage.class.getConstructor(int[].class);
        File.class.getConstructor(int.class, int.class);
    }
}
