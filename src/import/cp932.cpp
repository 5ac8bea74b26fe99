#include "import/cp932.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace rfpro {

namespace {

// One converter per direction for the program's life: opening one costs far more than
// converting a field.
class Converter
{
public:
    Converter(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error("iconv has no CP932 converter");
    }
    ~Converter() { iconv_close(m_cd); }
    iconv_t handle() const { return m_cd; }

private:
    iconv_t m_cd;
};

} // namespace

QString DecodeCp932(QByteArrayView bytes)
{
    static Converter converter("UTF-16LE", "CP932");
    QString out;
    if (bytes.isEmpty())
        return out;
    // Most fields are digits, codes and spaces: ASCII reads the same in CP932, without iconv.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(bytes);
    out.resize(bytes.size()); // never more UTF-16 units than input bytes
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = size_t(bytes.size());
    char* dst = reinterpret_cast<char*>(out.data());
    size_t outLeft = size_t(out.size()) * sizeof(char16_t);
    iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(converter.handle(), &in, &inLeft, &dst, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        // A bad or cut-off byte: show it as a replacement character and go on after it.
        *reinterpret_cast<char16_t*>(dst) = u'\uFFFD';
        dst += sizeof(char16_t);
        outLeft -= sizeof(char16_t);
        ++in;
        --inLeft;
        iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(qsizetype((reinterpret_cast<QChar*>(dst) - out.data())));
    return out;
}

QByteArray EncodeCp932(const QString& text)
{
    static Converter converter("CP932", "UTF-16LE");
    QByteArray out;
    out.resize(text.size() * 2);
    char* in = reinterpret_cast<char*>(const_cast<QChar*>(text.constData()));
    size_t inLeft = size_t(text.size()) * sizeof(char16_t);
    char* dst = out.data();
    size_t outLeft = size_t(out.size());
    iconv(converter.handle(), nullptr, nullptr, nullptr, nullptr);
    while (inLeft > 0) {
        if (iconv(converter.handle(), &in, &inLeft, &dst, &outLeft) != size_t(-1))
            break;
        if (errno != EILSEQ && errno != EINVAL)
            break;
        *dst++ = '?';
        --outLeft;
        in += sizeof(char16_t);
        inLeft -= sizeof(char16_t);
    }
    out.resize(dst - out.data());
    return out;
}

} // namespace rfpro
