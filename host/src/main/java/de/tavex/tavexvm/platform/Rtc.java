package de.tavex.tavexvm.platform;

/** The battery-backed clock: UTC seconds since 2001-01-01 00:00. */
public class Rtc implements PlatformComponent {
    private volatile int time;

    public Rtc() {}

    public int getTime() { return time; }

    public void setTime(int time) { this.time = time; }
}
