#include "nfse/TarvoXMLRPSMGM_U.h"
#include "xml/nXMLDocument.h"

TXMLNfseMGM::TXMLNfseMGM(const QString& raiz) : m_doc(std::make_unique<TnXMLDocument>())
{
    m_doc->SetActive(true);
    m_doc->SetVersion(QStringLiteral("1.0"));
    m_doc->AddChild(raiz);
}

TXMLNfseMGM::~TXMLNfseMGM() = default;

QString TXMLNfseMGM::Get(const QString& elemento) { return m_doc->DocumentElement().ChildNodes(elemento).Text(); }

void TXMLNfseMGM::Set(const QString& elemento, const QString& valor)
{
    m_doc->DocumentElement().ChildNodes(elemento).SetText(valor);
}

QString TXMLNfseMGM::XML() const { return m_doc->DocumentElement().XML(); }

const QStringList& TXMLNfseMGM::ElementosComuns()
{
    static const QStringList r{QStringLiteral("usuario"), QStringLiteral("pass"), QStringLiteral("prf"),
                               QStringLiteral("usr"), QStringLiteral("ctr")};
    return r;
}

TXMLNfseEnvio::TXMLNfseEnvio() : TXMLNfseMGM(QStringLiteral("EnvNfeRequest")) {}

const QStringList& TXMLNfseEnvio::ElementosEnvNfe()
{
    static const QStringList r = [] {
        QStringList l = ElementosComuns();
        for (const char* e : {"cnpj", "cnpjn", "ie", "im", "lgr", "num", "cpl", "bai", "cid", "est", "cep", "fon", "mail", "dat"})
            l << QString::fromLatin1(e);
        for (int p = 1; p <= 6; ++p)
            for (const char* s : {"n", "d", "v"}) l << QStringLiteral("f%1%2").arg(p).arg(QLatin1String(s));
        const auto linhas = [&l](int de, int ate) {
            for (const char* s : {"item", "aliq", "val"})
                for (int i = de; i <= ate; ++i) l << QString::fromLatin1(s) + QString::number(i);
        };
        linhas(1, 3);
        for (const char* e : {"loc", "ret", "txt", "val", "valtrib", "iss", "issret", "desci", "desco", "binss", "birrf",
                              "bcsll", "bpis", "bcofins", "ainss", "airrf", "acsll", "apis", "acofins", "inss", "irrf",
                              "csll", "pis", "cofins"})
            l << QString::fromLatin1(e);
        linhas(4, 8);
        for (const char* s : {"iteser", "alqser", "valser"})
            for (int i = 1; i <= 8; ++i) l << QString::fromLatin1(s) + QString::number(i);
        l << QStringLiteral("paisest");
        return l;
    }();
    return r;
}

TXMLNfseConsulta::TXMLNfseConsulta() : TXMLNfseMGM(QStringLiteral("ConsultaNfeRequest")) {}

IXMLNfseEnvio NewEnvNfeRequest() { return std::make_shared<TXMLNfseEnvio>(); }
IXMLNfseConsulta NewConsultaNfeRequest() { return std::make_shared<TXMLNfseConsulta>(); }
