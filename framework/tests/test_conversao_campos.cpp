// Values a field converts to its type.
#include "nTestes.h"
#include "data/nField.h"
#include <limits>

// A text field keeps an integer as its decimal digits (what QString::number
// writes), to the ends of int and long long.
TEST(ConversaoCampos, InteiroEmCampoDeTextoSaoSeusDigitos)
{
    TnField texto(nullptr, QStringLiteral("TEXTO"), TnFieldType::String, 30);
    const qlonglong casos[] = {0, 7, -7, 10, -10, 1234567890, std::numeric_limits<int>::min(),
                               std::numeric_limits<int>::max(), std::numeric_limits<qlonglong>::min(),
                               std::numeric_limits<qlonglong>::max()};
    for (const qlonglong n : casos) {
        const QVariant digitos(QString::number(n));
        EXPECT_EQ(texto.Converter(QVariant(n)), digitos) << n;
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
            EXPECT_EQ(texto.Converter(QVariant(int(n))), digitos) << n;
        }
    }
}
