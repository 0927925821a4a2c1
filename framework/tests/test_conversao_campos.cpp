// Values a field converts to its type.
#include "nTestes.h"
#include "data/nDataSetInterno.h"
#include "data/nField.h"
#include <QDate>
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

// Whether a value is null, read from the variant itself, says what
// !isValid() || isNull() say, whatever the variant holds.
TEST(ConversaoCampos, NuloComoOVariantDiz)
{
    int inteiro = 0;
    const QVariant casos[] = {
        QVariant(),
        QVariant(QMetaType::fromType<QString>()),
        QVariant(QMetaType::fromType<int>()),
        QVariant(QMetaType::fromType<Decimal>()),
        QVariant(QString()),
        QVariant(QStringLiteral("")),
        QVariant(QStringLiteral("x")),
        QVariant(0),
        QVariant(false),
        QVariant(QDate()),
        QVariant(QByteArray()),
        Decimal().toVariant(),
        QVariant::fromValue<void*>(nullptr),
        QVariant::fromValue<void*>(&inteiro),
        QVariant::fromValue<QObject*>(nullptr),
    };
    for (const QVariant& v : casos)
        EXPECT_EQ(nDataSetInterno::ehNulo(v), !v.isValid() || v.isNull()) << v.typeName();
}
