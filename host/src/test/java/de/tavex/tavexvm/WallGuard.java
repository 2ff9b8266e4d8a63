package de.tavex.tavexvm;

/**
 * The tests' only limits on the wall clock: guards against a hang, never a
 * measure of time. Every test runs in the controller's virtual time and waits
 * for a time of its clock or a condition; a guard ends only a controller whose
 * clock stands still, with a failure that names the scenario (and its JVM
 * killed), where the ctest time-out of the whole run would otherwise end the
 * run without a word. Each guard lies far above what a slow, loaded machine
 * needs and below the one around it: a wait (WAIT_MS) within a scenario's JVM
 * (SCENARIO_SECONDS) within the ctest time-outs of the runs in
 * host/CMakeLists.txt (at least 1800 s).
 */
public final class WallGuard {
    /** A wait on the controller's clock (awaitTime, runUntil, holdAt) gives up after this, in milliseconds. */
    public static final long WAIT_MS = 600_000;
    /** A scenario's JVM (or the script or shell that starts one) is killed after this, in seconds. */
    public static final long SCENARIO_SECONDS = 1_200;

    private WallGuard() {}
}
