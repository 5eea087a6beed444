"""What the look modules share: the key colour, mixing colours, and an image spec naming a picture
of the resource library."""

MAGENTA = (255, 0, 255)  # the key colour of every keyed picture
KEY = 16711935  # the same as a colour value in an image spec


def mix(a, b, t):
    return tuple(int(a[i] + (b[i] - a[i]) * t) for i in range(3))


def rgb(colour):
    """A colour as the theme INI writes it."""
    return "#%d#%d#%d" % tuple(colour)


def image(ids, symbol, rest=""):
    """An image spec for picture `symbol` of the resource library; `rest` adds its further fields."""
    return f"0,{ids[symbol]}{rest}"
