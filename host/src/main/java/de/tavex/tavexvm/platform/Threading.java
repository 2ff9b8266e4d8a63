package de.tavex.tavexvm.platform;

import java.util.concurrent.Semaphore;

/**
 * The host half of the kernel's task switch: every task runs on a thread of
 * its own, and exactly one of them runs firmware code at a time. Each thread
 * has a binary semaphore on which it parks until another thread resumes it.
 */
public class Threading {
    private final Platform platform;

    public Threading(Platform platform) {
        this.platform = platform;
    }

    /** The host thread of one kernel task. */
    public static final class TvmThread {
        private final Semaphore resume = new Semaphore(0);
        private Thread thread;

        public native void nativeStartThread(long task);
        public native Object nativeGetJniObject(long task);

        void park() {
            resume.acquireUninterruptibly();
        }

        void unpark() {
            resume.release();
        }

        public Thread getThread() { return thread; }
    }

    public native long nativeGetCurrentThread();
    public native Object nativeGetJniCurrentThreadObject();
    public native long nativeGetEnv();

    /** Starts a thread for the task and parks the caller (for ever when it is null: the start thread). */
    public void startThreadInternal(TvmThread current, long task) {
        TvmThread t = new TvmThread();
        t.thread = new Thread(() -> t.nativeStartThread(task), "tavex-task-" + Long.toHexString(task));
        t.thread.setDaemon(true);
        t.thread.start();
        if (current != null) {
            current.park();
        } else {
            new Semaphore(0).acquireUninterruptibly();
        }
    }

    /** Wakes the second thread and parks the first; nothing to do when they are the same. */
    public void resumeThreadInternal(TvmThread from, TvmThread to) {
        if (from == to) return;
        if (to != null) to.unpark();
        if (from != null) from.park();
    }

    /** Waits at most the given ticks (-1: no limit); returns early on an interrupt or a received byte. */
    public void enterIdleModeInternal(TvmThread current, long ticks) {
        platform.idle(ticks);
    }
}
