// The history fields of the financial and zeroing configurations link to the
// standard histories and open their lookup.
#include "nTestes.h"
#include "core/nRegistro.h"
#include "registration/nFormResource.h"
#include <QJsonArray>
#include <QJsonObject>

// Loads the form resource of two configuration classes and checks that the fields named
// CODIGOHIST... link to a registered class and to the same table, key and description.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

TEST(HistoricosConfiguracoes, CamposDeHistoricoTemPesquisa)
{
    nPacote_nDovraPkPb();
    const struct {
        const char* classe;
        int campos;
    } casos[] = {{"TnDovraDMDovraCfgFinanceiro", 14}, {"TnDovraDMCfgZeramento", 4}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.classe);
        const TnFormResource r = nLerFormResource(nCaminhoFormResource(QString::fromLatin1(caso.classe)));
        int campos = 0;
        for (const QJsonValue& v : r.Fields) {
            const QJsonObject f = v.toObject();
            const QString nome = f.value(u"FieldName").toString();
            if (!nome.startsWith(QLatin1String("CODIGOHIST"))) continue;
            ++campos;
            const QJsonObject d = f.value(u"Definicao").toObject();
            const QString classe = d.value(u"LinkClasse").toString();
            // toString turns a missing LinkClasse into an empty string, so emptiness is tested
            // apart: it fails whatever nClasseRegistrada would answer for it.
            EXPECT_TRUE(!classe.isEmpty() && nClasseRegistrada(classe)) << nome.toStdString();
            EXPECT_EQ(d.value(u"LinkTabela").toString(), QStringLiteral("DOVRAHISTORICO")) << nome.toStdString();
            EXPECT_EQ(d.value(u"LinkKeyFields").toString(), QStringLiteral("CODIGOHISTCTB")) << nome.toStdString();
            EXPECT_EQ(d.value(u"LinkDescricao").toString(), QStringLiteral("DESCRHISTCTB")) << nome.toStdString();
        }
        // The count keeps the loop honest: with no matching field, the expectations above would
        // not run and the case would pass with nothing checked.
        EXPECT_EQ(campos, caso.campos);
    }
}

} // namespace
