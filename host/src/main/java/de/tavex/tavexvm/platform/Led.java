package de.tavex.tavexvm.platform;

import java.util.ArrayDeque;
import java.util.ArrayList;
import java.util.List;
import java.util.function.IntConsumer;

/**
 * The status LED: the firmware sends a 16-bit light pattern. The host keeps
 * the current pattern and its changes (the last {@link #HISTORY_LIMIT}): the
 * control cycle sends the pattern every second, so repeats are not kept.
 */
public class Led implements PlatformComponent {
    /** How many changes the history keeps; older ones are dropped. */
    public static final int HISTORY_LIMIT = 10_000;

    private final int[] params;
    private final ArrayDeque<Integer> history = new ArrayDeque<>();
    private boolean sent;
    private volatile int state;
    private volatile IntConsumer listener;

    public Led(int[] params) {
        this.params = params.clone();
    }

    public void setLedState(int led, int pattern) {
        synchronized (history) {
            if (!sent || state != pattern) {
                if (history.size() >= HISTORY_LIMIT) history.removeFirst();
                history.add(pattern);
            }
            sent = true;
            state = pattern;
        }
        IntConsumer l = listener;
        if (l != null) l.accept(pattern);
    }

    public int getState() { return state; }
    public int[] getParams() { return params.clone(); }

    /** The patterns sent, in order, each change once (a repeat of the current pattern is not kept). */
    public List<Integer> getHistory() {
        synchronized (history) {
            return new ArrayList<>(history);
        }
    }

    public void setListener(IntConsumer listener) { this.listener = listener; }

    /** The pattern as the terminal shows it: the 16 bits, lit ones as '*'. */
    public static String describe(int pattern) {
        StringBuilder sb = new StringBuilder("LED ");
        for (int bit = 15; bit >= 0; bit--) {
            sb.append((pattern & (1 << bit)) != 0 ? '*' : '.');
            if (bit % 4 == 0 && bit > 0) sb.append(' ');
        }
        return sb.append(String.format(" (0x%04X)", pattern & 0xFFFF)).toString();
    }
}
