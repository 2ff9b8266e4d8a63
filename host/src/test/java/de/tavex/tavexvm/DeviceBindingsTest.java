package de.tavex.tavexvm;

import static org.junit.jupiter.api.Assertions.assertArrayEquals;
import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertFalse;
import static org.junit.jupiter.api.Assertions.assertTrue;

import de.tavex.tavexvm.platform.Buttons;
import de.tavex.tavexvm.platform.Display;
import de.tavex.tavexvm.platform.Input;
import de.tavex.tavexvm.platform.Led;
import de.tavex.tavexvm.platform.Output;
import de.tavex.tavexvm.platform.Platform;
import de.tavex.tavexvm.platform.PlatformComponent;
import de.tavex.tavexvm.platform.Stage2;
import de.tavex.tavexvm.platform.Storage;
import de.tavex.tavexvm.platform.Uart;

import java.awt.image.BufferedImage;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.List;
import java.util.Set;
import javax.imageio.ImageIO;

import org.junit.jupiter.api.Test;
import org.junit.jupiter.api.io.TempDir;

/** The device bindings of the real library against the Java host, each scenario in a JVM of its own. */
class DeviceBindingsTest {
    static Controller start(Path data) {
        Controller.loadLibrary();
        Controller c = new Controller(HostConfig.defaults().withDataDir(data));
        c.nativeRunHeadless();
        return c;
    }

    static String describe(PlatformComponent c) {
        if (c instanceof Uart u)
            return "Uart" + Arrays.toString(u.getBaudRates()) + Arrays.toString(u.getTxCapacities());
        if (c instanceof Led l) return "Led" + Arrays.toString(l.getParams());
        if (c instanceof Display d)
            return "Display(" + d.getKind() + "," + d.getWidth() + "," + d.getHeight() + "," + d.getFrameBuffer().length + ")";
        if (c instanceof Buttons b) return "Buttons" + Arrays.toString(b.getIds());
        if (c instanceof Input i) return "Input" + Arrays.toString(i.getTypeMasks());
        if (c instanceof Output o) return "Output" + Arrays.toString(o.getTypeMasks());
        if (c instanceof Storage s) return "Storage[" + s.getAreaSize(0) + ", " + s.getAreaSize(1) + "]";
        if (c instanceof de.tavex.tavexvm.platform.File f) return "File(" + f.getA() + "," + f.getB() + ")";
        return c.getClass().getSimpleName();
    }

    // ---- Creation ----------------------------------------------------------

    public static final class CreationScenario {
        public static void main(String[] args) {
            Controller.loadLibrary();
            // Before the start no device is bound.
            assertEquals(-1023, DeviceProbe.ledSetLedState(0, 0x0202));
            assertEquals(-1023, DeviceProbe.displayInvalidate());
            assertEquals(-1023, DeviceProbe.displaySetBacklight(100));
            assertEquals(-1023, DeviceProbe.uartFlush(0));
            assertEquals(0, DeviceProbe.buttonsGetState(0));
            assertEquals(-1023, DeviceProbe.storageWrite(1, 0, new byte[4]));
            assertEquals(-1023, DeviceProbe.fileMount());

            Controller c = start(Path.of(args[0]));
            List<String> created = new ArrayList<>();
            c.getComponents().forEach(x -> created.add(describe(x)));
            assertEquals(List.of(
                    "Uart[9600, 9600][131, 131]",
                    "Led[65295]",
                    "Display(2,128,64,1024)",
                    "Buttons[1, 2, 3, 4, 5, 6, 7]",
                    "Input[32, 32, 32, 32, 32, 32, 32, 32, 34, 16]",
                    "Output[256, 256, 256, 256, 256, 260, 260]",
                    "Rtc",
                    "Storage[524288, 1572864]",
                    "File(1,1)",
                    // The fresh store's factory reset fills the identity values: the variant asks the boot stage.
                    "Stage2"), created);

            assertEquals(0, DeviceProbe.ledSetLedState(0, 0x4004));
            assertEquals(0x4004, c.getComponent(Led.class).getState());
            assertEquals(0, DeviceProbe.displaySetBacklight(0));
            assertEquals(0, c.getComponent(Display.class).getBacklightDuty());

            // The boot stage comes on first use, once.
            assertEquals(Stage2.MAIN_PLATFORM, DeviceProbe.stage2Query());
            assertEquals(Stage2.MAIN_PLATFORM, DeviceProbe.stage2Query());
            assertEquals(1, c.getComponents().stream().filter(x -> x instanceof Stage2).count());
            System.out.println("DONE");
        }
    }

    @Test
    void devicesAreCreatedInOrderWithTheirArguments(@TempDir Path data) throws Exception {
        DeviceJvm.run(CreationScenario.class, data.toString()).assertClean();
    }

    /** A start whose host lacks classes: prints the start's result and the devices created. */
    public static final class MissingClassScenario {
        public static void main(String[] args) {
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            int r = c.nativeRun();
            StringBuilder kinds = new StringBuilder();
            c.getComponents().forEach(x -> kinds.append(x.getClass().getSimpleName()).append(' '));
            System.out.println("RESULT " + r);
            System.out.println("COMPONENTS " + kinds.toString().trim());
            System.out.println("LED " + DeviceProbe.ledSetLedState(0, 1));
            System.out.println("STAGE2 " + DeviceProbe.stage2Query());
        }
    }

    @Test
    void aMissingLedClassFailsTheStartAtOnce(@TempDir Path dir) throws Exception {
        String cp = DeviceJvm.classPathWithout(dir, Set.of("de/tavex/tavexvm/platform/Led",
                "de/tavex/tavexvm/platform/Stage2"));
        ChildJvm.Result r = DeviceJvm.run(cp, MissingClassScenario.class, dir.toString()).assertClean();
        assertTrue(r.out().contains("RESULT -1024"), r.out());
        assertTrue(r.out().contains("COMPONENTS Uart\n"), r.out());
        assertTrue(r.out().contains("LED -1023"), r.out());
        // A host without a boot stage answers platform number 0.
        assertTrue(r.out().contains("STAGE2 0"), r.out());
        assertTrue(r.err().contains("NoClassDefFoundError"), r.err());
    }

    @Test
    void missingStorageOrFileClassesFailOnlyAtTheFinalCheck(@TempDir Path dir) throws Exception {
        for (String hidden : List.of("Storage", "File", "Rtc")) {
            Path sub = Files.createDirectories(dir.resolve(hidden));
            String cp = DeviceJvm.classPathWithout(sub, Set.of("de/tavex/tavexvm/platform/" + hidden));
            ChildJvm.Result r = DeviceJvm.run(cp, MissingClassScenario.class, sub.toString()).assertClean();
            assertTrue(r.out().contains("RESULT -1024"), hidden + ": " + r.out());
            String all = "Uart Led Display Buttons Input Output Rtc Storage File";
            String expected = all.replace(" " + hidden, "");
            assertTrue(r.out().contains("COMPONENTS " + expected + "\n"), hidden + ": " + r.out());
        }
    }

    // ---- Display -----------------------------------------------------------

    public static final class DisplayScenario {
        public static void main(String[] args) throws Exception {
            Controller c = start(Path.of(args[0]));
            Display d = c.getComponent(Display.class);
            DeviceProbe.displayClear();
            assertEquals(0, DeviceProbe.displaySetPixel(0, 0));
            assertEquals(1023, DeviceProbe.displaySetPixel(127, 63));
            assertEquals(5 + 128, DeviceProbe.displaySetPixel(5, 10));
            assertEquals(0, DeviceProbe.displayInvalidate());
            byte[] fb = d.getFrameBuffer();
            assertEquals(0x01, fb[0] & 0xFF);
            assertEquals(0x80, fb[1023] & 0xFF);
            assertEquals(0x04, fb[133] & 0xFF);
            int lit = 0;
            for (byte b : fb) lit += Integer.bitCount(b & 0xFF);
            assertEquals(3, lit);
            assertTrue(d.isLit(5, 10));
            assertFalse(d.isLit(5, 11));

            // The boot frame, written as a PNG.
            DeviceProbe.displayClear();
            DeviceProbe.displayDrawBootImage();
            assertEquals(0, DeviceProbe.displaySetBacklight(100));
            assertEquals(0, DeviceProbe.displayInvalidate());
            assertEquals(2, d.getFrames());
            Path png = Path.of(args[0], "boot.png");
            d.writePng(png, 4);
            BufferedImage image = ImageIO.read(png.toFile());
            assertEquals(512, image.getWidth());
            assertEquals(256, image.getHeight());
            assertTrue(d.isLit(40, 6));
            assertEquals(image.getRGB(40 * 4 + 1, 6 * 4 + 1), image.getRGB(45 * 4, 7 * 4));
            assertFalse(image.getRGB(0, 0) == image.getRGB(40 * 4 + 1, 6 * 4 + 1));
            System.out.print(d.toBraille());
        }
    }

    @Test
    void pixelsReachTheHostInThePageLayoutAndTheBootFrameIsWrittenAsPng(@TempDir Path data) throws Exception {
        ChildJvm.Result r = DeviceJvm.run(DisplayScenario.class, data.toString()).assertClean();
        assertTrue(Files.size(data.resolve("boot.png")) > 0);
        assertEquals(16, r.out().lines().count(), r.out());
    }

    // ---- Storage -----------------------------------------------------------

    /** args: data folder, "write" or "read". */
    public static final class StorageScenario {
        public static void main(String[] args) {
            Controller c = start(Path.of(args[0]));
            byte[] payload = {1, 2, 3, 4, 5};
            if (args[1].equals("write")) {
                assertEquals(0, DeviceProbe.storageWrite(1, 1_000_000, payload));
                assertEquals(0, DeviceProbe.storageWrite(0, 0, new byte[] {0x47}));
                System.out.println("WRITTEN");
                return;
            }
            byte[] back = new byte[9];
            assertEquals(0, DeviceProbe.storageRead(1, 999_999, 7, back));
            // Never-written bytes read 0xFF; nothing past the length is touched.
            assertArrayEquals(new byte[] {-1, 1, 2, 3, 4, 5, -1, (byte) 0xAA, (byte) 0xAA}, back);
            assertEquals(0, DeviceProbe.storageRead(0, 0, 2, back));
            assertEquals(0x47, back[0]);
            assertEquals(-1, back[1]);
            assertEquals(0, DeviceProbe.storageRead(1, 5, 0, back));

            int[] info = new int[5];
            assertEquals(0, DeviceProbe.storageAreaInfo(0, info));
            assertArrayEquals(new int[] {0, 256, 524288, 0, 16}, info);
            assertEquals(-1023, DeviceProbe.storageAreaInfo(2, info));

            // Outside an area: refused before the host is asked.
            assertEquals(-1020, DeviceProbe.storageRead(0, 524287, 2, back));
            assertEquals(-1023, DeviceProbe.storageWrite(7, 0, payload));

            // A host failure is the failure code; nothing stays pending and nothing is copied.
            Storage s = c.getComponent(Storage.class);
            s.setFault(true);
            assertEquals(-1024, DeviceProbe.storageRead(1, 0, 4, back));
            assertEquals((byte) 0xAA, back[0]);
            assertEquals(-1024, DeviceProbe.storageWrite(1, 0, payload));
            s.setFault(false);
            assertEquals(0, DeviceProbe.storageRead(1, 0, 4, back));
            assertEquals(-1, back[0]);
            System.out.println("READ");
        }
    }

    @Test
    void storageWrittenInOneRunReadsBackInTheNext(@TempDir Path data) throws Exception {
        assertTrue(DeviceJvm.run(StorageScenario.class, data.toString(), "write").assertClean().out().contains("WRITTEN"));
        ChildJvm.Result r = DeviceJvm.run(StorageScenario.class, data.toString(), "read").assertClean();
        assertTrue(r.out().contains("READ"), r.out());
        // The fault is the failure code, not an exception printed by the host.
        assertFalse(r.err().contains("Exception"), r.err());
        // The start made the area file hold its area whole; the writes stayed within it.
        assertEquals(1_572_864, Files.size(data.resolve("storage/area1.bin")));
    }

    // ---- UARTs, inputs, outputs --------------------------------------------

    public static final class PortsScenario {
        public static void main(String[] args) {
            Controller c = start(Path.of(args[0]));
            Uart uart = c.getComponent(Uart.class);
            List<byte[]> seen = new ArrayList<>();
            uart.attachPeer(1, (u, port, data) -> seen.add(data));

            byte[] frame = new byte[131];
            for (int i = 0; i < frame.length; i++) frame[i] = (byte) i;
            assertEquals(1, DeviceProbe.uartQueue(1, frame));
            assertEquals(0, DeviceProbe.uartQueue(1, new byte[1]));  // a full FIFO takes no more
            assertEquals(0, DeviceProbe.uartFlush(1));
            assertEquals(1, seen.size());
            assertArrayEquals(frame, seen.get(0));
            assertArrayEquals(frame, uart.getSent(1));
            assertEquals(0, DeviceProbe.uartWaiting(1));
            assertEquals(0, DeviceProbe.uartFlush(0));  // an empty burst
            assertEquals(0, uart.getSent(0).length);
            assertEquals(-1023, DeviceProbe.uartFlush(2));
            assertEquals(-1018, DeviceProbe.uartFlush(-1));
            assertEquals(-1018, DeviceProbe.uartFlush(10));

            // A failing peer makes the flush fail, and the exception does not stay pending.
            uart.attachPeer(0, (u, port, data) -> {
                throw new IllegalStateException("peer gone");
            });
            DeviceProbe.uartQueue(0, new byte[] {9});
            assertEquals(-1024, DeviceProbe.uartFlush(0));

            // Received bytes: the low 8 bits reach the bus channel.
            uart.nativeDidReceive(1, 0x1FF);
            assertArrayEquals(new byte[] {(byte) 0xFF}, DeviceProbe.busReceived(1));
            // While the host's interrupts are off (after the headless start) bytes wait.
            uart.receive(0, (byte) 0x42, (byte) 0x43);
            assertEquals(2, uart.getPendingCount());
            c.getPlatform().setInterruptsEnabled(true);
            uart.deliverPending();
            assertArrayEquals(new byte[] {0x42, 0x43}, DeviceProbe.busReceived(0));

            // Inputs answer in the measurement's units.
            Input input = c.getComponent(Input.class);
            input.applyScenario(List.of("S1 pt1000 65.5", "S13 pulses 3600 1.0", "S16 irradiation 800 C", "S5 switch closed"));
            int[] v = new int[1];
            assertEquals(0, DeviceProbe.inputGet(0, 32, v));
            double ohms = v[0] / 1000.0;
            double celsius = 3383.81 - 1315.9 * Math.sqrt(7.61247 - ohms / 1000);
            assertEquals(65.5, celsius, 0.01);
            assertEquals(0, DeviceProbe.inputGet(9, 16, v));
            assertEquals(Math.round(800 * 187 / 100.0), v[0]);
            assertEquals(0, DeviceProbe.inputGet(4, 32, v));
            assertTrue(v[0] <= 999_999);
            assertEquals(0, DeviceProbe.inputGet(8, 2, v));

            // Outputs are recorded unchanged; a write the host refuses is a failure, cleared.
            Output output = c.getComponent(Output.class);
            assertEquals(0, DeviceProbe.outputSet(5, 4, 37));
            assertEquals(37, output.getValue(5));
            assertEquals(4, output.getType(5));
            assertEquals(-1024, DeviceProbe.outputSet(7, 256, 1));
            assertEquals(0, DeviceProbe.outputSet(0, 256, 100));
            assertEquals(List.of(new Output.Change(5, 4, 37), new Output.Change(0, 256, 100)), output.getHistory());
            System.out.println("DONE");
        }
    }

    @Test
    void uartsInputsAndOutputs(@TempDir Path data) throws Exception {
        ChildJvm.Result r = DeviceJvm.run(PortsScenario.class, data.toString()).assertClean();
        assertTrue(r.out().contains("DONE"), r.out());
        assertTrue(r.err().contains("peer gone"), r.err());
    }

    // ---- Buttons through the 20 ms interrupt ------------------------------

    public static final class ButtonsScenario {
        public static void main(String[] args) {
            Controller c = start(Path.of(args[0]));
            Platform platform = c.getPlatform();
            platform.setInterruptsEnabled(true);
            Buttons buttons = c.getComponent(Buttons.class);
            buttons.script("press 5", "wait 260", "release 5", "wait 10", "tap 4", "wait 10",
                    "press 2", "wait 20", "press 4", "wait 60", "release 4", "release 2", "wait 10",
                    "press 6", "wait 3", "release 6", "wait 10");
            List<String> keys = new ArrayList<>();
            long end = buttons.getScriptEnd() + 2;
            while (platform.getTicksTimer() < end) {
                platform.raise(Platform.IRQ_20MS);
                int[] e = DeviceProbe.menuEvents();
                for (int i = 0; i < e.length; i += 3) keys.add(Integer.toHexString(e[i]) + "/" + e[i + 1]);
            }
            assertEquals(List.of("1113/5", "1104/4", "1100/2", "1100/2", "1116/4", "1111/6"), keys);
            System.out.println("DONE");
        }
    }

    @Test
    void scriptedButtonsBecomeMenuKeysThroughThe20msInterrupt(@TempDir Path data) throws Exception {
        DeviceJvm.run(ButtonsScenario.class, data.toString()).assertClean();
    }

    /**
     * The same key sequence with the controller running its tasks in virtual
     * time: the menu engine takes the keys, so they are seen by what they do
     * in the main menu. The long back press opens the holiday days with a
     * provisional day, OK accepts it unchanged; the other keys leave the
     * first row of the main menu as it is.
     */
    public static final class RunningButtonsScenario {
        public static void main(String[] args) throws Exception {
            Controller.loadLibrary();
            Controller c = new Controller(HostConfig.defaults().withDataDir(Path.of(args[0])));
            Platform platform = c.getPlatform();
            Thread run = new Thread(() -> System.out.println("RUN RETURNED " + c.run()), "tavex-start");
            run.setDaemon(true);
            run.start();
            assertTrue(platform.awaitTime(1_000_000L, WallGuard.WAIT_MS), "the controller did not start");
            c.setValues(new int[] {68}, new int[] {1});  // InbetriebnahmeAbgeschlossen: the boot screen opens the main menu
            assertTrue(platform.awaitTime(10_000_000L, WallGuard.WAIT_MS));
            assertEquals(0, c.getValues(19063)[0]);  // Urlaubsfunktion_Tage
            Buttons buttons = c.getComponent(Buttons.class);
            buttons.script("press 5", "wait 260", "release 5", "wait 10", "tap 4", "wait 10",
                    "press 2", "wait 20", "press 4", "wait 60", "release 4", "release 2", "wait 10",
                    "press 6", "wait 3", "release 6", "wait 10");
            long end = buttons.getScriptEnd() + 2;
            assertTrue(platform.awaitTime(platform.now() + (end - platform.getTicksTimer() + 5) * 20_000L, WallGuard.WAIT_MS));
            assertEquals(1, c.getValues(19063)[0]);
            int[] e = c.getThreading().runExport(DeviceProbe::menuEvents);
            for (int i = 0; i < e.length; i += 3) assertTrue(e[i] < 0x1100 || e[i] > 0x111F, "a key left in the queue");
            System.out.println("DONE");
            System.exit(0);
        }
    }

    @Test
    void buttonsReachTheMenuWhileTheControllerRunsInVirtualTime(@TempDir Path data) throws Exception {
        ChildJvm.Result r = DeviceJvm.run(RunningButtonsScenario.class, data.toString()).assertClean();
        assertTrue(r.out().contains("DONE"), r.out());
    }
}
