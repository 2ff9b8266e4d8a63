package de.tavex.tavexvm.sim;

import de.tavex.tavexvm.Controller;
import de.tavex.tavexvm.HostConfig;

import java.nio.file.Path;

/**
 * Runs the controller on a desk: loads the firmware, plays its hardware and
 * shows what it prints.
 *
 * Options: --headless (initialise only), --virtual (virtual time),
 * --seconds N (stop after N seconds of controller time), --data DIR.
 */
public final class Simulator {
    private Simulator() {}

    public static void main(String[] args) throws InterruptedException {
        boolean headless = false;
        boolean virtual = false;
        long seconds = -1;
        Path data = HostConfig.defaults().dataDir();
        for (int i = 0; i < args.length; i++) {
            switch (args[i]) {
                case "--headless" -> headless = true;
                case "--virtual" -> virtual = true;
                case "--seconds" -> seconds = Long.parseLong(args[++i]);
                case "--data" -> data = Path.of(args[++i]);
                default -> {
                    System.err.println("usage: Simulator [--headless] [--virtual] [--seconds N] [--data DIR]");
                    System.exit(2);
                }
            }
        }
        Controller.loadLibrary();
        Controller controller = new Controller(new HostConfig(virtual, data, true));
        if (headless) {
            controller.nativeRunHeadless();
            return;
        }
        controller.getPlatform().startRealTime();
        Thread run = new Thread(() -> {
            int result = controller.nativeRun();
            System.err.println("Controller start failed: " + result);
            System.exit(1);
        }, "tavex-start");
        run.setDaemon(true);
        run.start();
        if (seconds < 0) {
            run.join();
        } else {
            while (controller.getPlatform().now() < seconds * 1_000_000L && run.isAlive()) Thread.sleep(50);
            System.exit(0);
        }
    }
}
