package de.tavex.tavexvm.platform;

/**
 * The host's quit (Ctrl-C, SIGTERM, the run's own end) is no power cut: what
 * the controller writes as one piece, a file of the SD card from its open to
 * its close (a line of the day log) and a page of a storage area, it
 * finishes before the process ends. Each piece passes the gate; once the
 * gate is closed, the pieces under way run to their end and the next one
 * waits for the process to end. A piece that starts while another is under
 * way (a file written between the pages of another) still passes, so that
 * no piece waits for one it holds up.
 */
public final class EndGate {
    /** How long the end of the process waits for the pieces under way, wall-clock milliseconds. */
    public static final long QUIT_BOUND_MS = 3_000;

    private int under;
    private boolean closed;

    /** A piece begins; once the gate is closed and nothing is under way, it waits for the process's end. */
    public synchronized void enter() {
        boolean interrupted = false;
        while (closed && under == 0) {
            try {
                wait();
            } catch (InterruptedException e) {
                interrupted = true;
            }
        }
        under++;
        if (interrupted) Thread.currentThread().interrupt();
    }

    /** A piece has ended. */
    public synchronized void leave() {
        if (under > 0 && --under == 0) notifyAll();
    }

    /**
     * Closes the gate and waits until no piece is under way, at most the
     * milliseconds given; whether none is.
     */
    public synchronized boolean close(long millis) {
        closed = true;
        long end = System.nanoTime() + millis * 1_000_000L;
        while (under > 0) {
            long left = end - System.nanoTime();
            if (left <= 0) return false;
            try {
                wait(Math.max(1, left / 1_000_000L));
            } catch (InterruptedException e) {
                Thread.currentThread().interrupt();
                return under == 0;
            }
        }
        return true;
    }

    /**
     * Makes the end of this process, however it comes (Ctrl-C, SIGTERM, the
     * run's end), close the gate first, waiting at most {@link #QUIT_BOUND_MS}.
     */
    public void closeAtTheProcessEnd() {
        Runtime.getRuntime().addShutdownHook(new Thread(() -> close(QUIT_BOUND_MS), "tavex-end-gate"));
    }
}
