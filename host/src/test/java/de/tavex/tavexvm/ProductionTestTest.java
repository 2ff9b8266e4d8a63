package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.Threading;

import java.nio.file.Path;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/**
 * The production test in the Java host, in virtual time: while its menu is
 * open the controller's relays and signal outputs run at the levels the
 * tester chose; once the menu leaves the stack the control cycle takes the
 * outputs back (off, as commissioning is not finished).
 */
class ProductionTestTest {
    public static final class Scenario {
        public static void main(String[] args) throws Exception {
            RunningController run = RunningController.start(Path.of(args[0]), 2_000_000L);
            Controller c = run.controller;
            Platform platform = run.platform;
            Threading threading = run.threading;
            Output output = c.getComponent(Output.class);
            threading.runExport(() -> StoreProbe.setValue("Produktionstest_Relais_R1_Produktion", 1)
                    | StoreProbe.setValue("Produktionstest_Relais_R2_Produktion", 2)
                    | StoreProbe.setValue("Produktionstest_Relais_R5_Produktion", 3)
                    | StoreProbe.setValue("Produktionstest_Ausgang_A1_Produktion", 2));
            threading.runExport(() -> {
                ProduktionstestProbe.enter();
                return null;
            });
            run.runFor(3_000_000L);
            System.out.println("TEST " + output.getValue(0) + " " + output.getValue(1) + " " + output.getValue(4)
                    + " " + output.getValue(5));
            threading.runExport(() -> {
                ProduktionstestProbe.leave();
                return null;
            });
            run.runFor(3_000_000L);
            System.out.println("AFTER " + output.getValue(0) + " " + output.getValue(1) + " " + output.getValue(4)
                    + " " + output.getValue(5));
            System.out.flush();
            System.exit(0);
        }
    }

    @Test
    void outputsRunAtTheChosenLevelsWhileTheMenuIsOpen(@TempDir Path dir) throws Exception {
        String out = DeviceJvm.run(Scenario.class, dir.toString()).assertClean().out();
        assertTrue(out.contains("TEST 30 70 100 70"), out);
        assertTrue(out.contains("AFTER 0 0 0 0"), out);
    }
}
