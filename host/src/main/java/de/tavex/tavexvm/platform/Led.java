package de.tavex.tavexvm.platform;

/** The status LED: the firmware sends a 16-bit light pattern. */
public class Led implements PlatformComponent {
    private final int[] params;
    private volatile int state;

    public Led(int[] params) {
        this.params = params.clone();
    }

    public void setLedState(int led, int pattern) { state = pattern; }

    public int getState() { return state; }
    public int[] getParams() { return params.clone(); }
}
