"""What a case asserts: each check raises AssertionError with what it found."""


def check(condition, message):
    if not condition:
        raise AssertionError(message)


def check_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError("%s: expected %r, got %r" % (what, expected, actual))


def check_near(actual, expected, tolerance, what):
    if abs(actual - expected) > tolerance:
        raise AssertionError("%s: expected %.4f within %.4f, got %.4f"
                             % (what, expected, tolerance, actual))
