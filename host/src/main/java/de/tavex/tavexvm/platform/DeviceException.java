package de.tavex.tavexvm.platform;

import java.io.IOException;

/**
 * A device operation failed the way hardware fails: a card taken out or
 * write-protected, a folder where a file was expected, a file that vanished, a
 * full disk, a storage area that cannot be read or written. The firmware gets
 * the operation's failure code and deals with it; the binding clears the
 * exception without printing it. Any other exception from a device method is
 * a fault of the host and is printed on the host's error output.
 */
public class DeviceException extends RuntimeException {
    private static final long serialVersionUID = 1L;

    public DeviceException(String message) {
        super(message);
    }

    public DeviceException(String message, Throwable cause) {
        super(message, cause);
    }

    /** An I/O error of the disk under a device, as a device failure. */
    public DeviceException(IOException cause) {
        super(cause.getMessage() != null ? cause.getMessage() : cause.toString(), cause);
    }
}
